#include "engine/ui/screen.h"

#include <algorithm>

namespace engine {
namespace {
int gWidth = static_cast<int>(Screen::kDesignWidth);
int gHeight = static_cast<int>(Screen::kDesignHeight);
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
  gWidth = std::max(1, width);
  gHeight = std::max(1, height);
}

float Screen::Scale() { return std::min(gWidth / kDesignWidth, gHeight / kDesignHeight); }

Vec2 Screen::Offset() {
  float s = Scale();
  return {(gWidth - kDesignWidth * s) / 2, (gHeight - kDesignHeight * s) / 2};
}

Vec2 Screen::ScreenToWorld(Vec2 pixel) {
  float s = Scale();
  Vec2 o = Offset();
  return {(pixel.x - o.x) / s - kDesignWidth / 2, kDesignHeight / 2 - (pixel.y - o.y) / s};
}

Vec2 Screen::WorldToScreen(Vec2 world) {
  float s = Scale();
  Vec2 o = Offset();
  return {o.x + (world.x + kDesignWidth / 2) * s, o.y + (kDesignHeight / 2 - world.y) * s};
}

}  // namespace engine
