#pragma once
// Delayed reveal: when enabled the target is switched off and switched on
// again StealthTime seconds later; when disabled it is switched off.
#include <memory>

#include "core/fbehaviour.h"
#include "core/timer.h"

class DelayShow : public FBehaviour {
 public:
  engine::Node* target = nullptr;
  int StealthTime = 2;
  std::unique_ptr<Timer> timer;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Begin();
};
