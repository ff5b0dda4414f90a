#pragma once
// The spin button's script: a release of the button (its click) starts a
// spin through the slot controller and reports it; the auto-spin choices
// live in SpinDropUpBoxScroll, which the screen shows from its auto button.
#include "core/fbehaviour.h"

class GameModule;

class SpinDropUpBox : public FBehaviour {
 public:
  GameModule* game = nullptr;
  void Start() override;
  void OnClick();
};

// The auto-spin choice list; hides itself once a choice is made.
class SpinDropUpBoxScroll : public FBehaviour {
 public:
  void Hide() { node()->SetActive(false); }
};
