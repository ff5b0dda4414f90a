#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

Color Mul(Color c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
const Color kWhite{1, 1, 1, 1};
const Color kShade{0.78f, 0.78f, 0.78f, 1};
const Color kDark{0.55f, 0.55f, 0.55f, 1};
const Color kShine{1, 1, 1, 0.55f};
}  // namespace

// ---------------------------------------------------------------- painter

void Painter::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  verts_.push_back({a, color});
  verts_.push_back({b, color});
  verts_.push_back({c, color});
}

void Painter::Polygon(const std::vector<Vec2>& pts, Color color) {
  if (pts.size() < 3) return;
  Vec2 c{0, 0};
  for (auto& p : pts) c = c + p;
  c = c * (1.f / pts.size());
  for (size_t i = 0; i < pts.size(); ++i) Triangle(c, pts[i], pts[(i + 1) % pts.size()], color);
}

void Painter::Ellipse(Vec2 centre, Vec2 r, Color color, int segments) {
  segments = std::max(8, segments);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Triangle(centre, centre + Vec2{std::cos(a0) * r.x, std::sin(a0) * r.y},
             centre + Vec2{std::cos(a1) * r.x, std::sin(a1) * r.y}, color);
  }
}

void Painter::Circle(Vec2 centre, float radius, Color color, int segments) {
  Ellipse(centre, {radius, radius}, color, segments);
}

void Painter::Ring(Vec2 c, float outer, float inner, Color color, int segments) {
  segments = std::max(8, segments);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec2 o0 = c + Vec2{std::cos(a0), std::sin(a0)} * outer, o1 = c + Vec2{std::cos(a1), std::sin(a1)} * outer;
    Vec2 i0 = c + Vec2{std::cos(a0), std::sin(a0)} * inner, i1 = c + Vec2{std::cos(a1), std::sin(a1)} * inner;
    Triangle(o0, o1, i1, color);
    Triangle(o0, i1, i0, color);
  }
}

// Split along the upper-left to lower-right diagonal: SDL's software renderer
// recognises such a pair as one rectangle and fills it directly.
void Painter::Rectangle(Rect r, Color color) {
  Vec2 tl{r.x, r.y + r.h}, tr{r.x + r.w, r.y + r.h}, br{r.x + r.w, r.y}, bl{r.x, r.y};
  Triangle(tl, tr, br, color);
  Triangle(tl, br, bl, color);
}

// A rounded rectangle: three rectangles and four corner fans.
void Painter::RoundRect(Rect r, float radius, Color color) {
  radius = std::clamp(radius, 0.f, std::min(r.w, r.h) / 2);
  if (radius <= 0.5f) {
    Rectangle(r, color);
    return;
  }
  Rectangle({r.x, r.y + radius, r.w, r.h - 2 * radius}, color);
  Rectangle({r.x + radius, r.y + r.h - radius, r.w - 2 * radius, radius}, color);
  Rectangle({r.x + radius, r.y, r.w - 2 * radius, radius}, color);
  const int seg = 8;
  Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                     {r.x + r.w - radius, r.y + r.h - radius},
                     {r.x + radius, r.y + r.h - radius},
                     {r.x + radius, r.y + radius}};
  for (int k = 0; k < 4; ++k) {
    float start = -kPi / 2 + k * kPi / 2;
    Vec2 prev = centres[k] + Vec2{std::cos(start), std::sin(start)} * radius;
    for (int i = 1; i <= seg; ++i) {
      float a = start + (kPi / 2) * i / seg;
      Vec2 p = centres[k] + Vec2{std::cos(a), std::sin(a)} * radius;
      Triangle(centres[k], prev, p, color);
      prev = p;
    }
  }
}

void Painter::Star(Vec2 c, float outer, float inner, int points, Color color, float rot) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = rot * kPi / 180.f + kPi * i / points;
    float rad = i % 2 == 0 ? outer : inner;
    pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * rad);
  }
  // Fan from the centre (a star is star-shaped around it).
  for (size_t i = 0; i < pts.size(); ++i) Triangle(c, pts[i], pts[(i + 1) % pts.size()], color);
}

void Painter::Line(Vec2 a, Vec2 b, float width, Color color) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len <= 0) return;
  Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
  Triangle(a + n, b + n, b - n, color);
  Triangle(a + n, b - n, a - n, color);
}

void Painter::Gradient(Rect r, Color top, Color bottom) {
  verts_.push_back({{r.x, r.y}, bottom});
  verts_.push_back({{r.x + r.w, r.y}, bottom});
  verts_.push_back({{r.x + r.w, r.y + r.h}, top});
  verts_.push_back({{r.x, r.y}, bottom});
  verts_.push_back({{r.x + r.w, r.y + r.h}, top});
  verts_.push_back({{r.x, r.y + r.h}, top});
}

// ---------------------------------------------------------------- registry

namespace {

struct Entry {
  SpriteDrawFn draw;
  Vec2 nativeSize;
  bool painted = false;
  ProceduralSprite sprite;
};

std::vector<Vec2> HeartPoints(Vec2 c, float s) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 48; ++i) {
    float t = 2 * kPi * i / 48;
    float x = 16 * std::pow(std::sin(t), 3);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back(c + Vec2{x, y} * (s / 17.f));
  }
  return pts;
}

std::vector<Vec2> EggPoints(Vec2 c, float rx, float ry) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 48; ++i) {
    float t = 2 * kPi * i / 48;
    float y = std::sin(t);
    float x = std::cos(t) * (y > 0 ? 1 - 0.22f * y : 1);
    pts.push_back(c + Vec2{x * rx, y * ry});
  }
  return pts;
}

void Builtins(std::map<std::string, Entry>& m) {
  auto add = [&m](const std::string& id, SpriteDrawFn fn) { m[id] = {std::move(fn), {128, 128}, false, {}}; };
  add("shape/circle", [](Painter& p) {
    p.Circle({0.5f, 0.5f}, 0.5f, kShade, 48);
    p.Circle({0.5f, 0.52f}, 0.44f, kWhite, 48);
    p.Ellipse({0.4f, 0.68f}, {0.16f, 0.09f}, kShine, 24);
  });
  add("shape/ring", [](Painter& p) { p.Ring({0.5f, 0.5f}, 0.5f, 0.36f, kWhite, 48); });
  add("shape/glow", [](Painter& p) {
    for (int i = 8; i >= 1; --i) p.Circle({0.5f, 0.5f}, 0.5f * i / 8, WithAlpha(kWhite, 0.12f), 40);
  });
  add("shape/star", [](Painter& p) {
    p.Star({0.5f, 0.47f}, 0.52f, 0.22f, 5, kShade);
    p.Star({0.5f, 0.48f}, 0.42f, 0.18f, 5, kWhite);
  });
  add("shape/spark", [](Painter& p) { p.Star({0.5f, 0.5f}, 0.5f, 0.08f, 4, kWhite, 90); });
  add("shape/diamond", [](Painter& p) {
    p.Polygon({{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}, kShade);
    p.Polygon({{0.5f, 0.1f}, {0.88f, 0.5f}, {0.5f, 0.9f}, {0.12f, 0.5f}}, kWhite);
  });
  add("shape/heart", [](Painter& p) {
    p.Polygon(HeartPoints({0.5f, 0.52f}, 0.5f), kShade);
    p.Polygon(HeartPoints({0.5f, 0.54f}, 0.42f), kWhite);
    p.Ellipse({0.32f, 0.7f}, {0.08f, 0.05f}, kShine, 16);
  });
  add("shape/egg", [](Painter& p) {
    p.Polygon(EggPoints({0.5f, 0.5f}, 0.4f, 0.5f), kShade);
    p.Polygon(EggPoints({0.5f, 0.51f}, 0.35f, 0.45f), kWhite);
    p.Ellipse({0.38f, 0.66f}, {0.07f, 0.12f}, kShine, 20);
  });
  add("shape/coin", [](Painter& p) {
    p.Circle({0.5f, 0.5f}, 0.5f, Color::Rgb(0xC98A12), 48);
    p.Circle({0.5f, 0.5f}, 0.43f, Color::Rgb(0xF6C431), 48);
    p.Ring({0.5f, 0.5f}, 0.36f, 0.32f, Color::Rgb(0xD89B18), 48);
    p.Star({0.5f, 0.5f}, 0.24f, 0.1f, 5, Color::Rgb(0xFFE58A));
    p.Ellipse({0.36f, 0.7f}, {0.1f, 0.06f}, kShine, 16);
  });
  add("shape/crown", [](Painter& p) {
    p.Polygon({{0.08f, 0.2f}, {0.92f, 0.2f}, {0.92f, 0.45f}, {0.08f, 0.45f}}, kShade);
    p.Triangle({0.08f, 0.3f}, {0.42f, 0.3f}, {0.06f, 0.8f}, kWhite);
    p.Triangle({0.3f, 0.3f}, {0.7f, 0.3f}, {0.5f, 0.9f}, kWhite);
    p.Triangle({0.58f, 0.3f}, {0.92f, 0.3f}, {0.94f, 0.8f}, kWhite);
    p.Rectangle({0.08f, 0.12f, 0.84f, 0.16f}, kShade);
    p.Circle({0.06f, 0.82f}, 0.05f, kWhite, 16);
    p.Circle({0.5f, 0.92f}, 0.05f, kWhite, 16);
    p.Circle({0.94f, 0.82f}, 0.05f, kWhite, 16);
  });
  add("shape/bell", [](Painter& p) {
    std::vector<Vec2> b;
    for (int i = 0; i <= 20; ++i) {
      float t = i / 20.f;
      float y = 0.22f + 0.62f * t;
      float w = 0.42f - 0.24f * std::pow(t, 1.6f);
      b.push_back({0.5f + w, y});
    }
    for (int i = 20; i >= 0; --i) {
      float t = i / 20.f;
      float y = 0.22f + 0.62f * t;
      float w = 0.42f - 0.24f * std::pow(t, 1.6f);
      b.push_back({0.5f - w, y});
    }
    p.Polygon(b, kWhite);
    p.RoundRect({0.04f, 0.16f, 0.92f, 0.1f}, 0.05f, kShade);
    p.Circle({0.5f, 0.12f}, 0.09f, kShade, 20);
    p.Circle({0.5f, 0.88f}, 0.06f, kShade, 16);
  });
  add("shape/gem", [](Painter& p) {
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {1, 0.52f}, {0.5f, 0.02f}, {0, 0.52f}}, kShade);
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {0.68f, 0.9f}, {0.32f, 0.9f}}, kWhite);
    p.Triangle({0.3f, 0.52f}, {0.7f, 0.52f}, {0.5f, 0.02f}, kWhite);
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {0.7f, 0.52f}, {0.3f, 0.52f}}, Mul(kWhite, 0.92f));
  });
  add("shape/triangle", [](Painter& p) { p.Triangle({0, 0.05f}, {1, 0.05f}, {0.5f, 0.95f}, kWhite); });
  add("shape/arrow", [](Painter& p) {
    p.Rectangle({0.05f, 0.38f, 0.55f, 0.24f}, kWhite);
    p.Triangle({0.55f, 0.12f}, {0.98f, 0.5f}, {0.55f, 0.88f}, kWhite);
  });
  add("shape/check", [](Painter& p) {
    p.Line({0.1f, 0.5f}, {0.4f, 0.2f}, 0.16f, kWhite);
    p.Line({0.36f, 0.2f}, {0.92f, 0.82f}, 0.16f, kWhite);
  });
  add("shape/cross", [](Painter& p) {
    p.Line({0.15f, 0.15f}, {0.85f, 0.85f}, 0.16f, kWhite);
    p.Line({0.15f, 0.85f}, {0.85f, 0.15f}, 0.16f, kWhite);
  });
  add("shape/plus", [](Painter& p) {
    p.Rectangle({0.1f, 0.41f, 0.8f, 0.18f}, kWhite);
    p.Rectangle({0.41f, 0.1f, 0.18f, 0.8f}, kWhite);
  });
  add("shape/minus", [](Painter& p) { p.Rectangle({0.1f, 0.41f, 0.8f, 0.18f}, kWhite); });
  add("shape/chest", [](Painter& p) {
    p.RoundRect({0.05f, 0.08f, 0.9f, 0.5f}, 0.05f, Color::Rgb(0x8B4A1C));
    p.RoundRect({0.05f, 0.56f, 0.9f, 0.3f}, 0.12f, Color::Rgb(0xA65E26));
    p.Rectangle({0.05f, 0.52f, 0.9f, 0.08f}, Color::Rgb(0xF2C230));
    p.Rectangle({0.2f, 0.08f, 0.08f, 0.78f}, Color::Rgb(0xF2C230));
    p.Rectangle({0.72f, 0.08f, 0.08f, 0.78f}, Color::Rgb(0xF2C230));
    p.RoundRect({0.42f, 0.4f, 0.16f, 0.2f}, 0.03f, Color::Rgb(0xFFE070));
  });
  add("shape/pig", [](Painter& p) {
    Color pink = Color::Rgb(0xF4A3B8), dark = Color::Rgb(0xD97C96);
    p.Triangle({0.22f, 0.7f}, {0.38f, 0.82f}, {0.2f, 0.92f}, dark);
    p.Triangle({0.62f, 0.82f}, {0.78f, 0.7f}, {0.8f, 0.92f}, dark);
    p.Ellipse({0.5f, 0.5f}, {0.44f, 0.38f}, pink, 40);
    p.Ellipse({0.5f, 0.42f}, {0.14f, 0.1f}, dark, 24);
    p.Circle({0.45f, 0.42f}, 0.03f, Color::Rgb(0x8A3A50), 10);
    p.Circle({0.55f, 0.42f}, 0.03f, Color::Rgb(0x8A3A50), 10);
    p.Circle({0.36f, 0.6f}, 0.035f, Color::Rgb(0x2A2A2A), 12);
    p.Circle({0.64f, 0.6f}, 0.035f, Color::Rgb(0x2A2A2A), 12);
    p.Rectangle({0.42f, 0.84f, 0.16f, 0.04f}, Color::Rgb(0x6A2A3A));
  });
  add("shape/gift", [](Painter& p) {
    p.Rectangle({0.1f, 0.05f, 0.8f, 0.55f}, kWhite);
    p.Rectangle({0.05f, 0.55f, 0.9f, 0.18f}, kShade);
    p.Rectangle({0.44f, 0.05f, 0.12f, 0.68f}, kDark);
    p.Ellipse({0.36f, 0.8f}, {0.14f, 0.08f}, kDark, 20);
    p.Ellipse({0.64f, 0.8f}, {0.14f, 0.08f}, kDark, 20);
  });
  add("shape/lightning", [](Painter& p) {
    p.Polygon({{0.6f, 1}, {0.2f, 0.45f}, {0.48f, 0.45f}}, kWhite);
    p.Polygon({{0.4f, 0}, {0.8f, 0.55f}, {0.52f, 0.55f}}, kWhite);
    p.Polygon({{0.2f, 0.45f}, {0.8f, 0.55f}, {0.52f, 0.55f}, {0.48f, 0.45f}}, kWhite);
  });
  add("shape/clover", [](Painter& p) {
    for (Vec2 c : {Vec2{0.5f, 0.74f}, Vec2{0.26f, 0.5f}, Vec2{0.74f, 0.5f}, Vec2{0.5f, 0.3f}}) p.Circle(c, 0.22f, kWhite, 28);
    p.Line({0.5f, 0.4f}, {0.62f, 0.02f}, 0.07f, kShade);
  });
  add("shape/seven", [](Painter& p) {
    p.Polygon({{0.12f, 0.95f}, {0.9f, 0.95f}, {0.9f, 0.78f}, {0.12f, 0.78f}}, kWhite);
    p.Polygon({{0.7f, 0.8f}, {0.9f, 0.8f}, {0.48f, 0.04f}, {0.26f, 0.04f}}, kWhite);
  });
  add("shape/bar", [](Painter& p) {
    p.RoundRect({0.02f, 0.28f, 0.96f, 0.44f}, 0.08f, kShade);
    p.RoundRect({0.06f, 0.32f, 0.88f, 0.36f}, 0.06f, kWhite);
  });
  add("shape/cherry", [](Painter& p) {
    Color red = Color::Rgb(0xE0243B), green = Color::Rgb(0x3A9A3A);
    p.Line({0.3f, 0.38f}, {0.6f, 0.92f}, 0.05f, green);
    p.Line({0.72f, 0.34f}, {0.6f, 0.92f}, 0.05f, green);
    p.Ellipse({0.72f, 0.86f}, {0.16f, 0.07f}, green, 20);
    p.Circle({0.3f, 0.28f}, 0.22f, red, 32);
    p.Circle({0.72f, 0.26f}, 0.22f, red, 32);
    p.Ellipse({0.23f, 0.35f}, {0.05f, 0.04f}, kShine, 12);
    p.Ellipse({0.65f, 0.33f}, {0.05f, 0.04f}, kShine, 12);
  });
  add("shape/lemon", [](Painter& p) {
    p.Ellipse({0.5f, 0.5f}, {0.46f, 0.34f}, Color::Rgb(0xF0D020), 40);
    p.Circle({0.05f, 0.5f}, 0.05f, Color::Rgb(0xD8B810), 12);
    p.Circle({0.95f, 0.5f}, 0.05f, Color::Rgb(0xD8B810), 12);
    p.Ellipse({0.38f, 0.62f}, {0.12f, 0.06f}, kShine, 16);
  });
  add("shape/grape", [](Painter& p) {
    Color g = Color::Rgb(0x7B3FA8);
    float rows[4][2] = {{0.3f, 3}, {0.5f, 3}, {0.7f, 2}, {0.88f, 1}};
    (void)rows;
    for (Vec2 c : {Vec2{0.3f, 0.72f}, Vec2{0.5f, 0.72f}, Vec2{0.7f, 0.72f}, Vec2{0.4f, 0.52f}, Vec2{0.6f, 0.52f},
                   Vec2{0.5f, 0.32f}, Vec2{0.3f, 0.52f}, Vec2{0.7f, 0.52f}, Vec2{0.4f, 0.14f}, Vec2{0.6f, 0.14f}})
      p.Circle(c, 0.13f, g, 24);
    p.Ellipse({0.5f, 0.9f}, {0.18f, 0.06f}, Color::Rgb(0x3A9A3A), 16);
  });
  add("shape/watermelon", [](Painter& p) {
    std::vector<Vec2> outer{{0.02f, 0.62f}}, inner{{0.1f, 0.62f}};
    for (int i = 0; i <= 24; ++i) {
      float a = kPi + kPi * i / 24;
      outer.push_back({0.5f + std::cos(a) * 0.48f, 0.62f + std::sin(a) * 0.48f});
      inner.push_back({0.5f + std::cos(a) * 0.4f, 0.62f + std::sin(a) * 0.4f});
    }
    p.Polygon(outer, Color::Rgb(0x2E8B3A));
    p.Polygon(inner, Color::Rgb(0xF0455A));
    for (Vec2 c : {Vec2{0.35f, 0.45f}, Vec2{0.5f, 0.38f}, Vec2{0.65f, 0.45f}, Vec2{0.5f, 0.52f}}) p.Ellipse(c, {0.02f, 0.035f}, Color::Rgb(0x222222), 8);
  });
  add("shape/horseshoe", [](Painter& p) {
    for (int i = 0; i < 24; ++i) {
      float a0 = -0.15f * kPi + 1.3f * kPi * i / 24, a1 = -0.15f * kPi + 1.3f * kPi * (i + 1) / 24;
      Vec2 c{0.5f, 0.55f};
      Vec2 o0 = c + Vec2{std::cos(a0), std::sin(a0)} * 0.45f, o1 = c + Vec2{std::cos(a1), std::sin(a1)} * 0.45f;
      Vec2 i0 = c + Vec2{std::cos(a0), std::sin(a0)} * 0.3f, i1 = c + Vec2{std::cos(a1), std::sin(a1)} * 0.3f;
      p.Triangle(o0, o1, i1, kWhite);
      p.Triangle(o0, i1, i0, kWhite);
    }
  });
  add("shape/dollar", [](Painter& p) {
    p.Circle({0.5f, 0.5f}, 0.5f, Color::Rgb(0x1E8E3E), 48);
    p.Circle({0.5f, 0.5f}, 0.42f, Color::Rgb(0x34C759), 48);
    p.Rectangle({0.46f, 0.18f, 0.08f, 0.64f}, kWhite);
    p.Line({0.66f, 0.66f}, {0.36f, 0.62f}, 0.08f, kWhite);
    p.Line({0.36f, 0.62f}, {0.64f, 0.38f}, 0.08f, kWhite);
    p.Line({0.64f, 0.38f}, {0.34f, 0.34f}, 0.08f, kWhite);
  });
  add("shape/tv", [](Painter& p) {
    p.RoundRect({0.05f, 0.12f, 0.9f, 0.64f}, 0.1f, kShade);
    p.RoundRect({0.12f, 0.19f, 0.76f, 0.5f}, 0.06f, kWhite);
    p.Line({0.38f, 0.95f}, {0.5f, 0.78f}, 0.05f, kShade);
    p.Line({0.62f, 0.95f}, {0.5f, 0.78f}, 0.05f, kShade);
    p.Triangle({0.42f, 0.3f}, {0.42f, 0.58f}, {0.64f, 0.44f}, kDark);
  });
  add("shape/gear", [](Painter& p) {
    for (int i = 0; i < 8; ++i) {
      float a = 2 * kPi * i / 8;
      Vec2 c{0.5f + std::cos(a) * 0.38f, 0.5f + std::sin(a) * 0.38f};
      p.Circle(c, 0.1f, kWhite, 12);
    }
    p.Circle({0.5f, 0.5f}, 0.38f, kWhite, 40);
    p.Circle({0.5f, 0.5f}, 0.14f, kDark, 24);
  });
  add("shape/finger", [](Painter& p) {
    p.RoundRect({0.38f, 0.35f, 0.22f, 0.62f}, 0.11f, kWhite);
    p.RoundRect({0.25f, 0.02f, 0.55f, 0.5f}, 0.14f, kWhite);
    p.Ellipse({0.49f, 0.86f}, {0.07f, 0.06f}, kShade, 16);
  });
}

std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> m = [] {
    std::map<std::string, Entry> r;
    Builtins(r);
    return r;
  }();
  return m;
}

}  // namespace

namespace {
uint64_t gGeneration = 1;
}

void RegisterProceduralSprite(const std::string& id, SpriteDrawFn draw, Vec2 nativeSize) {
  Registry()[id] = {std::move(draw), nativeSize, false, {}};
  ++gGeneration;
}

uint64_t ProceduralSpriteGeneration() { return gGeneration; }

bool HasProceduralSprite(const std::string& id) { return Registry().count(id) > 0; }

const ProceduralSprite* FindProceduralSprite(const std::string& id) {
  if (id.empty()) return nullptr;
  auto& reg = Registry();
  auto it = reg.find(id);
  if (it == reg.end()) return nullptr;
  Entry& e = it->second;
  if (!e.painted) {
    Painter p;
    if (e.draw) e.draw(p);
    e.sprite.triangles = p.vertices();
    e.sprite.nativeSize = e.nativeSize;
    e.painted = true;
  }
  return &e.sprite;
}

std::vector<std::string> ProceduralSpriteIds() {
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}

}  // namespace engine
