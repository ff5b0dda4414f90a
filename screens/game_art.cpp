/*
 * Draws the game's icons from plain geometry and registers each under a "shape/..." id, the name
 * by which images and effects ask for it. Every draw function works in a unit square with y
 * pointing up, and paints back to front, so the order of calls decides what covers what. Some
 * icons use only the white-based shades and take their colour from the image; others, such as the
 * coin, chest and pig, carry their own colours. RegisterGameArt is the way in and does the
 * registration a single time.
 */
#include "screens/game_art.h"

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/render.h"

namespace screens {
namespace {
using engine::Color;
using engine::Painter;
using engine::Vec2;

constexpr float kPi = 3.14159265358979f;
// White-based shades: the image's colour tints them.
const Color kWhite{1, 1, 1, 1};
const Color kSoft{0.92f, 0.92f, 0.92f, 1};
const Color kShade{0.78f, 0.78f, 0.78f, 1};
const Color kDark{0.55f, 0.55f, 0.55f, 1};
// Translucent, so a highlight lightens the fill beneath it instead of hiding it.
const Color kShine{1, 1, 1, 0.55f};

// Returns a closed outline of 48 points around c, with rx and ry as half width and half height.
std::vector<Vec2> EggPoints(Vec2 c, float rx, float ry) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 48; ++i) {
    float t = 2 * kPi * i / 48;
    float y = std::sin(t);
    // Only the upper half is narrowed, by up to 22%, which gives the egg its slimmer top. At 45
    // degrees y is 0.707, the factor 0.844 and x 0.597, while the matching point below the centre
    // keeps 0.707.
    float x = std::cos(t) * (y > 0 ? 1 - 0.22f * y : 1);
    pts.push_back(c + Vec2{x * rx, y * ry});
  }
  return pts;
}

void Add(const std::string& id, engine::SpriteDrawFn draw) { engine::RegisterProceduralSprite(id, std::move(draw)); }

void RegisterAll() {
  Add("shape/egg", [](Painter& p) {
    p.Polygon(EggPoints({0.5f, 0.5f}, 0.4f, 0.5f), kShade);
    // Smaller and raised by 0.01, so the shaded rim is 0.06 thick at the bottom but 0.04 at the
    // top.
    p.Polygon(EggPoints({0.5f, 0.51f}, 0.35f, 0.45f), kWhite);
    p.Ellipse({0.38f, 0.66f}, {0.07f, 0.12f}, kShine, 20);
  });
  // A broken egg: the lower shell with a jagged rim, its hollow, two bits.
  Add("shape/egg_open", [](Painter& p) {
    const Color inside{0.45f, 0.4f, 0.35f, 0.9f};
    // The hollow comes first: the shell then covers its lower half, and the upper half stays
    // visible behind the jagged teeth.
    p.Ellipse({0.5f, 0.5f}, {0.36f, 0.12f}, inside, 32);
    // Two passes, full size in shade and 0.88 of it in white, leave a shaded edge around the
    // shell.
    for (auto [r, c] : {std::pair{1.f, kShade}, std::pair{0.88f, kWhite}}) {
      std::vector<Vec2> cup{{0.5f, 0.5f}};
      for (int i = 0; i <= 24; ++i) {
        // Runs from pi to 2 pi, the lower half of the ellipse, from the left rim to the right. At
        // i = 12 and r = 1 the point is (0.5, 0.02), the bottom of the shell.
        float t = kPi + kPi * static_cast<float>(i) / 24;
        cup.push_back({0.5f + std::cos(t) * 0.4f * r, 0.5f + std::sin(t) * 0.48f * r});
      }
      p.Polygon(cup, c);
    }
    // Six teeth share the width from 0.1 to 0.9. The first spans 0.1 to 0.233 with its tip at
    // 0.167; the white one inside it is inset by 0.02 at each side.
    for (int k = 0; k < 6; ++k) {
      float x0 = 0.1f + 0.8f * static_cast<float>(k) / 6, x1 = 0.1f + 0.8f * static_cast<float>(k + 1) / 6;
      p.Triangle({x0, 0.5f}, {x1, 0.5f}, {(x0 + x1) / 2, 0.62f}, kShade);
      p.Triangle({x0 + 0.02f, 0.5f}, {x1 - 0.02f, 0.5f}, {(x0 + x1) / 2, 0.59f}, kWhite);
    }
    p.Triangle({0.12f, 0.8f}, {0.24f, 0.86f}, {0.16f, 0.95f}, kWhite);
    p.Triangle({0.78f, 0.84f}, {0.9f, 0.8f}, {0.86f, 0.93f}, kWhite);
  });
  Add("shape/coin", [](Painter& p) {
    p.Circle({0.5f, 0.5f}, 0.5f, Color::Rgb(0xC98A12), 48);
    p.Circle({0.5f, 0.5f}, 0.43f, Color::Rgb(0xF6C431), 48);
    p.Ring({0.5f, 0.5f}, 0.36f, 0.32f, Color::Rgb(0xD89B18), 48);
    p.Star({0.5f, 0.5f}, 0.24f, 0.1f, 5, Color::Rgb(0xFFE58A));
    p.Ellipse({0.36f, 0.7f}, {0.1f, 0.06f}, kShine, 16);
  });
  Add("shape/crown", [](Painter& p) {
    p.Polygon({{0.08f, 0.2f}, {0.92f, 0.2f}, {0.92f, 0.45f}, {0.08f, 0.45f}}, kShade);
    p.Triangle({0.08f, 0.3f}, {0.42f, 0.3f}, {0.06f, 0.8f}, kWhite);
    p.Triangle({0.3f, 0.3f}, {0.7f, 0.3f}, {0.5f, 0.9f}, kWhite);
    p.Triangle({0.58f, 0.3f}, {0.92f, 0.3f}, {0.94f, 0.8f}, kWhite);
    p.Rectangle({0.08f, 0.12f, 0.84f, 0.16f}, kShade);
    // Each ball is centred 0.02 above a spike's tip and has radius 0.05, so it hides the sharp
    // point.
    p.Circle({0.06f, 0.82f}, 0.05f, kWhite, 16);
    p.Circle({0.5f, 0.92f}, 0.05f, kWhite, 16);
    p.Circle({0.94f, 0.82f}, 0.05f, kWhite, 16);
  });
  Add("shape/bell", [](Painter& p) {
    std::vector<Vec2> b;
    // The outline goes up the right side and back down the left, which keeps it from crossing
    // itself.
    for (int i = 0; i <= 20; ++i) {
      float t = i / 20.f;
      float y = 0.22f + 0.62f * t;
      // Half the width at height t: 0.42 at the bottom, 0.34 halfway and 0.18 at the top, so the
      // bell stays wide low down and closes in faster above.
      float w = 0.42f - 0.24f * std::pow(t, 1.6f);
      b.push_back({0.5f + w, y});
    }
    // Must use the same curve as the right side, or the bell turns lopsided.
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
  Add("shape/gem", [](Painter& p) {
    // The shaded outline lies under the facets and shows at both sides of the centre triangle. The
    // facets meet at heights 0.7 and 0.52, so a corner moved in one has to move in its neighbours
    // too.
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {1, 0.52f}, {0.5f, 0.02f}, {0, 0.52f}}, kShade);
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {0.68f, 0.9f}, {0.32f, 0.9f}}, kWhite);
    p.Triangle({0.3f, 0.52f}, {0.7f, 0.52f}, {0.5f, 0.02f}, kWhite);
    p.Polygon({{0.2f, 0.7f}, {0.8f, 0.7f}, {0.7f, 0.52f}, {0.3f, 0.52f}}, kSoft);
  });
  Add("shape/chest", [](Painter& p) {
    p.RoundRect({0.05f, 0.08f, 0.9f, 0.5f}, 0.05f, Color::Rgb(0x8B4A1C));
    p.RoundRect({0.05f, 0.56f, 0.9f, 0.3f}, 0.12f, Color::Rgb(0xA65E26));
    // The band spans 0.52 to 0.6 and covers the seam where the lid, from 0.56, overlaps the body,
    // which ends at 0.58.
    p.Rectangle({0.05f, 0.52f, 0.9f, 0.08f}, Color::Rgb(0xF2C230));
    p.Rectangle({0.2f, 0.08f, 0.08f, 0.78f}, Color::Rgb(0xF2C230));
    p.Rectangle({0.72f, 0.08f, 0.08f, 0.78f}, Color::Rgb(0xF2C230));
    p.RoundRect({0.42f, 0.4f, 0.16f, 0.2f}, 0.03f, Color::Rgb(0xFFE070));
  });
  Add("shape/pig", [](Painter& p) {
    Color pink = Color::Rgb(0xF4A3B8), dark = Color::Rgb(0xD97C96);
    // The ears are drawn before the body, which hides their two base corners and leaves the tips
    // standing out.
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
  Add("shape/gift", [](Painter& p) {
    p.Rectangle({0.1f, 0.05f, 0.8f, 0.55f}, kWhite);
    p.Rectangle({0.05f, 0.55f, 0.9f, 0.18f}, kShade);
    // Drawn after box and lid so that the ribbon crosses both; 0.05 + 0.68 ends exactly at the
    // lid's top, 0.73.
    p.Rectangle({0.44f, 0.05f, 0.12f, 0.68f}, kDark);
    p.Ellipse({0.36f, 0.8f}, {0.14f, 0.08f}, kDark, 20);
    p.Ellipse({0.64f, 0.8f}, {0.14f, 0.08f}, kDark, 20);
  });
  Add("shape/lightning", [](Painter& p) {
    p.Polygon({{0.6f, 1}, {0.2f, 0.45f}, {0.48f, 0.45f}}, kWhite);
    // This is the first triangle given a half turn about (0.5, 0.5): (0.6, 1) becomes (0.4, 0).
    // Change the two together to keep the bolt symmetric.
    p.Polygon({{0.4f, 0}, {0.8f, 0.55f}, {0.52f, 0.55f}}, kWhite);
    p.Polygon({{0.2f, 0.45f}, {0.8f, 0.55f}, {0.52f, 0.55f}, {0.48f, 0.45f}}, kWhite);
  });
  Add("shape/clover", [](Painter& p) {
    // The leaves have radius 0.22. The bottom one is centred 0.2 from the middle and the others
    // 0.24, so it alone covers the centre point and closes the gap there.
    for (Vec2 c : {Vec2{0.5f, 0.74f}, Vec2{0.26f, 0.5f}, Vec2{0.74f, 0.5f}, Vec2{0.5f, 0.3f}}) p.Circle(c, 0.22f, kWhite, 28);
    p.Line({0.5f, 0.4f}, {0.62f, 0.02f}, 0.07f, kShade);
  });
  Add("shape/seven", [](Painter& p) {
    p.Polygon({{0.12f, 0.95f}, {0.9f, 0.95f}, {0.9f, 0.78f}, {0.12f, 0.78f}}, kWhite);
    // Starts at 0.8, inside the top bar that reaches down to 0.78, so no seam shows between them.
    p.Polygon({{0.7f, 0.8f}, {0.9f, 0.8f}, {0.48f, 0.04f}, {0.26f, 0.04f}}, kWhite);
  });
  Add("shape/bar", [](Painter& p) {
    p.RoundRect({0.02f, 0.28f, 0.96f, 0.44f}, 0.08f, kShade);
    p.RoundRect({0.06f, 0.32f, 0.88f, 0.36f}, 0.06f, kWhite);
  });
  Add("shape/cherry", [](Painter& p) {
    Color red = Color::Rgb(0xE0243B), green = Color::Rgb(0x3A9A3A);
    // The stems come before the fruit, which covers their lower ends; both meet at (0.6, 0.92)
    // under the leaf.
    p.Line({0.3f, 0.38f}, {0.6f, 0.92f}, 0.05f, green);
    p.Line({0.72f, 0.34f}, {0.6f, 0.92f}, 0.05f, green);
    p.Ellipse({0.72f, 0.86f}, {0.16f, 0.07f}, green, 20);
    p.Circle({0.3f, 0.28f}, 0.22f, red, 32);
    p.Circle({0.72f, 0.26f}, 0.22f, red, 32);
    p.Ellipse({0.23f, 0.35f}, {0.05f, 0.04f}, kShine, 12);
    p.Ellipse({0.65f, 0.33f}, {0.05f, 0.04f}, kShine, 12);
  });
  Add("shape/lemon", [](Painter& p) {
    p.Ellipse({0.5f, 0.5f}, {0.46f, 0.34f}, Color::Rgb(0xF0D020), 40);
    p.Circle({0.05f, 0.5f}, 0.05f, Color::Rgb(0xD8B810), 12);
    p.Circle({0.95f, 0.5f}, 0.05f, Color::Rgb(0xD8B810), 12);
    p.Ellipse({0.38f, 0.62f}, {0.12f, 0.06f}, kShine, 16);
  });
  Add("shape/grape", [](Painter& p) {
    Color g = Color::Rgb(0x7B3FA8);
    float rows[4][2] = {{0.3f, 3}, {0.5f, 3}, {0.7f, 2}, {0.88f, 1}};
    (void)rows;
    for (Vec2 c : {Vec2{0.3f, 0.72f}, Vec2{0.5f, 0.72f}, Vec2{0.7f, 0.72f}, Vec2{0.4f, 0.52f}, Vec2{0.6f, 0.52f},
                   Vec2{0.5f, 0.32f}, Vec2{0.3f, 0.52f}, Vec2{0.7f, 0.52f}, Vec2{0.4f, 0.14f}, Vec2{0.6f, 0.14f}})
      p.Circle(c, 0.13f, g, 24);
    p.Ellipse({0.5f, 0.9f}, {0.18f, 0.06f}, Color::Rgb(0x3A9A3A), 16);
  });
  Add("shape/watermelon", [](Painter& p) {
    std::vector<Vec2> outer{{0.02f, 0.62f}}, inner{{0.1f, 0.62f}};
    for (int i = 0; i <= 24; ++i) {
      // The lower half circle again. At i = 12 the rind reaches down to 0.14 and the flesh to
      // 0.22, a rind of 0.08, while both share the flat cut at 0.62, where no rind shows.
      float a = kPi + kPi * i / 24;
      outer.push_back({0.5f + std::cos(a) * 0.48f, 0.62f + std::sin(a) * 0.48f});
      inner.push_back({0.5f + std::cos(a) * 0.4f, 0.62f + std::sin(a) * 0.4f});
    }
    p.Polygon(outer, Color::Rgb(0x2E8B3A));
    p.Polygon(inner, Color::Rgb(0xF0455A));
    for (Vec2 c : {Vec2{0.35f, 0.45f}, Vec2{0.5f, 0.38f}, Vec2{0.65f, 0.45f}, Vec2{0.5f, 0.52f}}) p.Ellipse(c, {0.02f, 0.035f}, Color::Rgb(0x222222), 8);
  });
  Add("shape/horseshoe", [](Painter& p) {
    for (int i = 0; i < 24; ++i) {
      // The arc covers 234 degrees, from -27 to 207, and leaves the opening at the bottom. Each of
      // the 24 slices spans 9.75 degrees and ends at the angle where the next begins, so the ring
      // has no gaps.
      float a0 = -0.15f * kPi + 1.3f * kPi * i / 24, a1 = -0.15f * kPi + 1.3f * kPi * (i + 1) / 24;
      Vec2 c{0.5f, 0.55f};
      Vec2 o0 = c + Vec2{std::cos(a0), std::sin(a0)} * 0.45f, o1 = c + Vec2{std::cos(a1), std::sin(a1)} * 0.45f;
      Vec2 i0 = c + Vec2{std::cos(a0), std::sin(a0)} * 0.3f, i1 = c + Vec2{std::cos(a1), std::sin(a1)} * 0.3f;
      // A slice between radius 0.45 and 0.3 is a quad, filled as two triangles that share the
      // diagonal from o0 to i1.
      p.Triangle(o0, o1, i1, kWhite);
      p.Triangle(o0, i1, i0, kWhite);
    }
  });
  Add("shape/dollar", [](Painter& p) {
    p.Circle({0.5f, 0.5f}, 0.5f, Color::Rgb(0x1E8E3E), 48);
    p.Circle({0.5f, 0.5f}, 0.42f, Color::Rgb(0x34C759), 48);
    p.Rectangle({0.46f, 0.18f, 0.08f, 0.64f}, kWhite);
    // Three strokes form the S, each starting where the one before it ends.
    p.Line({0.66f, 0.66f}, {0.36f, 0.62f}, 0.08f, kWhite);
    p.Line({0.36f, 0.62f}, {0.64f, 0.38f}, 0.08f, kWhite);
    p.Line({0.64f, 0.38f}, {0.34f, 0.34f}, 0.08f, kWhite);
  });
  Add("shape/tv", [](Painter& p) {
    p.RoundRect({0.05f, 0.12f, 0.9f, 0.64f}, 0.1f, kShade);
    p.RoundRect({0.12f, 0.19f, 0.76f, 0.5f}, 0.06f, kWhite);
    p.Line({0.38f, 0.95f}, {0.5f, 0.78f}, 0.05f, kShade);
    p.Line({0.62f, 0.95f}, {0.5f, 0.78f}, 0.05f, kShade);
    p.Triangle({0.42f, 0.3f}, {0.42f, 0.58f}, {0.64f, 0.44f}, kDark);
  });
  Add("shape/gear", [](Painter& p) {
    for (int i = 0; i < 8; ++i) {
      float a = 2 * kPi * i / 8;
      // The teeth are centred on the rim of the 0.38 disc, so about half of each shows, out to
      // 0.48.
      Vec2 c{0.5f + std::cos(a) * 0.38f, 0.5f + std::sin(a) * 0.38f};
      p.Circle(c, 0.1f, kWhite, 12);
    }
    p.Circle({0.5f, 0.5f}, 0.38f, kWhite, 40);
    // The hub is painted dark, not cut out, so the background does not show through it.
    p.Circle({0.5f, 0.5f}, 0.14f, kDark, 24);
  });
  Add("shape/finger", [](Painter& p) {
    // Radius 0.11 is half the width, which rounds the fingertip fully; the lower end runs into the
    // hand drawn next.
    p.RoundRect({0.38f, 0.35f, 0.22f, 0.62f}, 0.11f, kWhite);
    p.RoundRect({0.25f, 0.02f, 0.55f, 0.5f}, 0.14f, kWhite);
    p.Ellipse({0.49f, 0.86f}, {0.07f, 0.06f}, kShade, 16);
  });
}
}  // namespace

void RegisterGameArt() {
  // Callers may repeat this or arrive from several threads: one runs RegisterAll and the others
  // wait until it is done.
  static std::once_flag once;
  std::call_once(once, RegisterAll);
}

}  // namespace screens
