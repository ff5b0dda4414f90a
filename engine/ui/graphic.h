#pragma once
// Graphics: the visible widgets. A Graphic has a colour and may be a raycast
// target (it then receives and blocks pointer events). Image draws a filled
// rectangle (optionally rounded), or a procedural sprite by id (see
// engine/render.h), optionally only partly filled (progress bars). The drawn
// colour is `color` times the tint that a Selectable applies (pressed,
// disabled) times the node's group alpha.
#include <string>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Graphic : public Component {
 public:
  Graphic() { drawRole_ |= kDrawGraphic; }
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Tint set by a Selectable's transition; multiplied into `color` when drawn.
  Color tint{1, 1, 1, 1};
  Color DrawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  }

  // A point in world space inside this graphic's rectangle (rotation and
  // scale included).
  virtual bool ContainsWorldPoint(Vec2 world) const;
};

class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class FillOrigin { Start, End };  // left/bottom, right/top; radial starts at the top

  // Procedural sprite id ("" = plain rectangle). Unknown ids draw as a
  // rectangle with a warning logged once per id.
  std::string sprite;
  // Rounded corners, in design pixels (clamped to half the shorter side).
  float cornerRadius = 0;
  // Fill: only a part of the image is drawn when `filled` is set.
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Start;
  float fillAmount = 1;  // 0..1
  // Keep the sprite's aspect ratio (square sprites) inside the rectangle.
  bool preserveAspect = false;
  // Optional outline around the shape.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};

  void SetFillAmount(float v);
  // Sets the rectangle to the sprite's native size (procedural sprites have
  // one; plain rectangles keep their size).
  void SetNativeSize();
};

}  // namespace engine
