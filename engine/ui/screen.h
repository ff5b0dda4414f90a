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

  // The world area the output shows: the design area, extended along the
  // long side of an output taller or wider than the design. The extra area
  // shows the backgrounds: the scene roots are sized to it.
  static Vec2 VisibleSize();
  // A display notch: the top `pixels` rows of the output can neither be seen
  // nor touched (a phone's cut-out, or --notch on the desktop).
  static int NotchPixels();
  static void SetNotchPixels(int pixels);
  // True for an output pixel that can be seen and touched.
  static bool IsPixelUsable(Vec2 pixel);
};

}  // namespace engine
