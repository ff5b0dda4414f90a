#pragma once
// Hides an image while its toggle is on: white and fully transparent while
// on, white and opaque while off.
#include "core/fbehaviour.h"

namespace engine {
class Image;
}

class ToggleHide : public FBehaviour {
 public:
  engine::Image* hideImage = nullptr;
  void Start() override;
  void Apply(bool on);
};
