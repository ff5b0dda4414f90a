#pragma once
// The global touch blocker: a full-screen raycast target over the game. The
// first instance becomes instance(); later ones destroy themselves.
#include "core/fbehaviour.h"

namespace engine {
class Graphic;
}

class UIMask : public FBehaviour {
 public:
  ~UIMask() override;
  static UIMask* instance() { return core::ServiceSlot<UIMask>::ptr; }

  engine::Graphic* GR = nullptr;  // the raycast blocker

  void OnCreated() override;
  void Start() override;
  void SetMackEnable(bool value);
  bool IsMaskEnabled() const;

 private:
  bool mRejected = false;
};
