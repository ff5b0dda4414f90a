#pragma once
// Button fade-in: when enabled on an element with a canvas group, its
// opacity is 0 and becomes 1 two seconds later.
#include "core/fbehaviour.h"

class ButtonDelayAppear : public FBehaviour {
 public:
  void OnEnable() override;
};
