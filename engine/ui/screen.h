#pragma once
// The screen: the design resolution the layouts are made for (the game's
// design size, engine/product.h) and the size of the output in pixels, set by the host (the
// window, the offscreen surface; headless keeps the design size). World
// coordinates are design pixels, y up, origin at the centre of the screen.
#include "engine/math.h"
#include "engine/product.h"

namespace engine {

class Screen {
 public:
  static constexpr float kDesignWidth = product::kDesignWidth;
  static constexpr float kDesignHeight = product::kDesignHeight;

  // Output size in pixels.
  static int width();
  static int height();
  static void SetSize(int width, int height);

  // Letterboxed mapping between output pixels (origin top-left, y down) and
  // world coordinates: the whole design area is shown, centred, at the
  // largest uniform scale that fits.
  static float Scale();
  static Vec2 Offset();  // pixel position of the design area's top-left corner
  static Vec2 ScreenToWorld(Vec2 pixel);
  static Vec2 WorldToScreen(Vec2 world);
};

}  // namespace engine
