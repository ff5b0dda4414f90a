#pragma once
// FixScreen: pads the top of a screen for the display notch. When it starts,
// its height becomes the notch height of the player profile less 20 pixels
// (none without a notch), the parent lays its children out top to bottom
// (a vertical layout is added when missing), the panel below gets the rest
// of the parent's height, and the background's top edge is raised by the
// same amount so it still reaches the top of the screen. The other children
// of the parent keep their places. It follows later size changes.
#include "core/fbehaviour.h"

class FixScreen : public FBehaviour {
 public:
  engine::Node* FixPanel = nullptr;  // the sibling "Panel" when null
  engine::Node* bg = nullptr;
  float FixHeight = 0;

  void Start() override;
  void Update(float dt) override;
  // The padding for a notch of `notchPixels` shown at `pixelsPerUnit`.
  static float PadFor(float notchPixels, float pixelsPerUnit);

 private:
  bool applied_ = false;
};
