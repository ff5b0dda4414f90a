/*
 * Holds the output size and notch in file-level state shared by the static methods, and derives
 * the letterbox mapping from it on each call, so a SetSize takes effect at once.
 */
#include "engine/ui/screen.h"

#include <algorithm>

namespace engine {
namespace {
int gWidth = static_cast<int>(Screen::kDesignWidth);
int gHeight = static_cast<int>(Screen::kDesignHeight);
int gNotch = 0;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
  // At least 1 pixel, so Scale stays above zero and can be divided by.
  gWidth = std::max(1, width);
  gHeight = std::max(1, height);
}

float Screen::Scale() { return std::min(gWidth / kDesignWidth, gHeight / kDesignHeight); }

Vec2 Screen::Offset() {
  float s = Scale();
  return {(gWidth - kDesignWidth * s) / 2, (gHeight - kDesignHeight * s) / 2};
}

Vec2 Screen::VisibleSize() {
  float s = Scale();
  // The axis that limits the scale comes out at the design size; max also absorbs rounding just
  // below it.
  return {std::max(kDesignWidth, gWidth / s), std::max(kDesignHeight, gHeight / s)};
}

int Screen::NotchPixels() { return gNotch; }
void Screen::SetNotchPixels(int pixels) { gNotch = std::max(0, pixels); }

bool Screen::IsPixelUsable(Vec2 p) { return p.x >= 0 && p.x < gWidth && p.y >= gNotch && p.y < gHeight; }

Vec2 Screen::ScreenToWorld(Vec2 pixel) {
  float s = Scale();
  Vec2 o = Offset();
  // Exact inverse of WorldToScreen: remove the offset, undo the scale, then move the origin to the
  // centre and flip y.
  return {(pixel.x - o.x) / s - kDesignWidth / 2, kDesignHeight / 2 - (pixel.y - o.y) / s};
}

Vec2 Screen::WorldToScreen(Vec2 world) {
  float s = Scale();
  Vec2 o = Offset();
  return {o.x + (world.x + kDesignWidth / 2) * s, o.y + (kDesignHeight / 2 - world.y) * s};
}

}  // namespace engine
