/*
 * Paints the board's art from code and registers it as procedural sprites. The table kStyles
 * drives the symbols: RegisterSymbolArt makes one tile sprite per row, and the type list and both
 * lookup maps are read from the same rows, so registered ids and looked-up ids agree. Painters
 * work in a unit square, so the sizes passed at registration don't change their coordinates.
 * Emblem looks up its built-in shape when a tile or badge is painted, not when the table is built.
 */
#include "screens/symbol_art.h"

#include <mutex>

#include "engine/render.h"
#include "engine/ui/screen.h"
#include "slot/symbol.h"

namespace screens {
namespace {
using engine::Color;
using engine::Painter;
using engine::Rect;
using engine::Vec2;

struct TileStyle {
  int type;
  unsigned top, bottom;  // tile gradient
  const char* emblem;    // built-in shape
  unsigned tint;         // emblem colour (white keeps its own colours)
  float scale;           // emblem size in the tile
};

// The row count must match the 16 here and in AllSymbolTypes. A missing row would be zero-filled,
// with a null emblem that can't become Emblem's std::string. Types must be unique, since they key
// the maps and form the sprite ids.
constexpr std::array<TileStyle, 16> kStyles = {{
    {Symbol::Symbol_1, 0xFF8FB1, 0xD9356B, "shape/cherry", 0xFFFFFF, 0.72f},
    {Symbol::Symbol_2, 0xFFF07A, 0xE8B51C, "shape/lemon", 0xFFFFFF, 0.72f},
    {Symbol::Symbol_3, 0xC89BFF, 0x7B3FD1, "shape/grape", 0xFFFFFF, 0.72f},
    {Symbol::Symbol_4, 0xA6F28A, 0x3C9E3A, "shape/watermelon", 0xFFFFFF, 0.74f},
    {Symbol::Symbol_5, 0xFFC56E, 0xE0761C, "shape/bell", 0xFFE14D, 0.7f},
    {Symbol::Symbol_6, 0x8CF0D8, 0x1F9C8A, "shape/clover", 0x2FD66B, 0.7f},
    {Symbol::Symbol_7, 0xE2B48C, 0x8A5530, "shape/horseshoe", 0xD9DDE6, 0.7f},
    {Symbol::Symbol_8, 0x8EC5FF, 0x2B63C9, "shape/bar", 0xFFE14D, 0.74f},
    {Symbol::Symbol_9, 0xFF9C8A, 0xC4231B, "shape/seven", 0xFFE14D, 0.74f},
    {Symbol::Symbol_10, 0xA8F4FF, 0x2AA6C9, "shape/gem", 0xFFFFFF, 0.7f},
    {Symbol::Wild, 0xFFE27A, 0xC7851A, "shape/crown", 0xFFFFFF, 0.78f},
    {Symbol::Scatter, 0x6C7BFF, 0x241C8F, "shape/star", 0xFFE14D, 0.78f},
    {Symbol::Bonus, 0xFF8DF2, 0xA8259A, "shape/gift", 0xFFFFFF, 0.74f},
    {Symbol::Money, 0x9CFFB4, 0x1E9E4B, "shape/dollar", 0xFFFFFF, 0.72f},
    {Symbol::Egg, 0xBFE8FF, 0x5AA6E0, "shape/egg", 0xFFF6E0, 0.74f},
    {Symbol::FreeAdd, 0xE2FF8A, 0x7FB51C, "shape/plus", 0xFFFFFF, 0.66f},
}};

// Multiplies channel by channel, so a white tint leaves a shape's own colours as they are.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Paints a built-in sprite's triangles into a sub-square of the unit square.
void Emblem(Painter& p, const std::string& id, Vec2 centre, float size, Color tint) {
  // A null result means the id isn't registered; a plain disc in the tint then stands in, so the
  // tile still shows a mark.
  const engine::ProceduralSprite* s = engine::FindProceduralSprite(id);
  if (!s) {
    p.Circle(centre, size * 0.4f, tint);
    return;
  }
  // Maps the shape's unit square onto the sub-square: centre 0.5 and size 0.72 give 0.14 to 0.86.
  Vec2 origin = centre - Vec2{size / 2, size / 2};
  const auto& v = s->triangles;
  // Vertices come in threes. Testing i + 2 skips an incomplete last triangle and copes with an
  // empty list, where size() - 2 would wrap around.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    // The first vertex's colour fills the whole triangle.
    p.Triangle(origin + v[i].pos * size, origin + v[i + 1].pos * size, origin + v[i + 2].pos * size,
               Mul(v[i].color, tint));
  }
}

// Layers go from back to front, so the order of the calls decides what covers what.
void Tile(Painter& p, const TileStyle& st) {
  Color top = Color::Rgb(st.top), bottom = Color::Rgb(st.bottom);
  p.RoundRect({0.03f, 0.02f, 0.94f, 0.94f}, 0.16f, Color::Rgb(0x000000, 0.3f));  // drop shadow
  p.RoundRect({0.03f, 0.05f, 0.94f, 0.92f}, 0.16f, Color::Rgb(0x1A0F33));        // rim
  p.RoundRect({0.06f, 0.08f, 0.88f, 0.86f}, 0.14f, bottom);
  // The gradient ends in the colour of the fill beneath it, so its lower edge at mid-tile leaves
  // no seam.
  p.Gradient({0.1f, 0.5f, 0.8f, 0.4f}, top, bottom);
  p.RoundRect({0.12f, 0.72f, 0.76f, 0.16f}, 0.08f, Color::Rgb(0xFFFFFF, 0.25f));  // gloss
  if (st.type == Symbol::Wild || st.type == Symbol::Scatter)
    p.Ring({0.5f, 0.5f}, 0.42f, 0.38f, Color::Rgb(0xFFF2A8, 0.9f));
  if (st.type == Symbol::Wild) {
    for (int i = 0; i < 8; ++i) {
      // Steps of a quarter of pi put eight stars on a circle: i = 2 gives about 1.571, a star at
      // (0.5, 0.86).
      float a = static_cast<float>(i) * 0.785398f;
      p.Star({0.5f + 0.36f * std::cos(a), 0.5f + 0.36f * std::sin(a)}, 0.04f, 0.018f, 4, Color::Rgb(0xFFFFFF));
    }
  }
  Emblem(p, st.emblem, {0.5f, 0.5f}, st.scale, Color::Rgb(st.tint));
}

void Badge(Painter& p, unsigned rim, unsigned face, int stars) {
  p.Circle({0.5f, 0.5f}, 0.48f, Color::Rgb(0x1A0F33));
  p.Circle({0.5f, 0.5f}, 0.44f, Color::Rgb(rim));
  p.Circle({0.5f, 0.5f}, 0.34f, Color::Rgb(face));
  Emblem(p, "shape/crown", {0.5f, 0.56f}, 0.42f, Color::Rgb(0xFFFFFF));
  for (int i = 0; i < stars; ++i) {
    // Centres the row for odd and even counts: 4 stars land at 0.29, 0.43, 0.57 and 0.71, a single
    // one at 0.5.
    float x = 0.5f + (static_cast<float>(i) - (stars - 1) / 2.f) * 0.14f;
    p.Star({x, 0.28f}, 0.06f, 0.025f, 5, Color::Rgb(0xFFFFFF));
  }
}
}  // namespace

// Filled on the first call, in table order; the reference stays valid afterwards because the array
// is static.
const std::array<int, 16>& AllSymbolTypes() {
  static const std::array<int, 16> types = [] {
    std::array<int, 16> t{};
    for (size_t i = 0; i < kStyles.size(); ++i) t[i] = kStyles[i].type;
    return t;
  }();
  return types;
}

// Only builds the id, with no check that the type is in the table: 3 gives "eggline/sym/3".
std::string SymbolSprite(int type) { return "eggline/sym/" + std::to_string(type); }
std::string SymbolAniPath(int type) { return "Symbols/Ani/" + std::to_string(type); }

SymbolIconMap SymbolIcons() {
  SymbolIconMap m;
  for (auto& st : kStyles) m[st.type] = SymbolSprite(st.type);
  return m;
}

SymbolAniMap SymbolAnis() {
  SymbolAniMap m;
  for (auto& st : kStyles) m[st.type] = SymbolAniPath(st.type);
  return m;
}

// The order counts: RegisterSymbolArt paints by index, from four stars for the first badge down to
// one for the last.
std::array<std::string, 4> JackpotBadges() {
  return {"eggline/jp/grand", "eggline/jp/major", "eggline/jp/minor", "eggline/jp/mini"};
}

void RegisterSymbolArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TileStyle& st : kStyles)
      engine::RegisterProceduralSprite(SymbolSprite(st.type), [st](Painter& p) { Tile(p, st); }, {140, 140});
    auto badges = JackpotBadges();
    engine::RegisterProceduralSprite(badges[0], [](Painter& p) { Badge(p, 0xFF4D4D, 0xB3122B, 4); }, {84, 84});
    engine::RegisterProceduralSprite(badges[1], [](Painter& p) { Badge(p, 0xB46BFF, 0x5A1FA8, 3); }, {84, 84});
    engine::RegisterProceduralSprite(badges[2], [](Painter& p) { Badge(p, 0x4DA6FF, 0x1F4FA8, 2); }, {84, 84});
    engine::RegisterProceduralSprite(badges[3], [](Painter& p) { Badge(p, 0x5CE27A, 0x1F8A3C, 1); }, {84, 84});
    engine::RegisterProceduralSprite(kBackgroundSprite, [](Painter& p) {
      p.Gradient({0, 0, 1, 1}, Color::Rgb(0x5B3FA8), Color::Rgb(0x1B0F3D));
      // soft bokeh lights
      const float lights[][3] = {{0.12f, 0.9f, 0.08f}, {0.85f, 0.82f, 0.1f}, {0.3f, 0.62f, 0.05f},
                                 {0.72f, 0.55f, 0.07f}, {0.1f, 0.3f, 0.09f}, {0.9f, 0.2f, 0.06f},
                                 {0.5f, 0.08f, 0.12f}, {0.6f, 0.95f, 0.05f}};
      for (auto& l : lights) p.Circle({l[0], l[1]}, l[2], Color::Rgb(0xFFFFFF, 0.06f));
      for (int i = 0; i < 40; ++i) {
        // Remainders scatter the stars without a random source, so the picture is the same each
        // time: i = 1 gives (0.37, 0.74).
        float x = static_cast<float>((i * 37) % 100) / 100.f, y = static_cast<float>((i * 61 + 13) % 100) / 100.f;
        p.Star({x, y}, 0.006f, 0.0025f, 4, Color::Rgb(0xFFF2C2, 0.5f));
      }
    }, {engine::Screen::kDesignWidth, engine::Screen::kDesignHeight});
    // Nested plates leave the borders: 0.012 of 840 is a gold edge of about 10 units, then a brown
    // band of about 11.
    engine::RegisterProceduralSprite(kBoardSprite, [](Painter& p) {
      p.RoundRect({0, 0, 1, 1}, 0.06f, Color::Rgb(0xF5B942));
      p.RoundRect({0.012f, 0.012f, 0.976f, 0.976f}, 0.055f, Color::Rgb(0x8A4B12));
      p.RoundRect({0.025f, 0.025f, 0.95f, 0.95f}, 0.05f, Color::Rgb(0x24134A));
    }, {840, 840});
    engine::RegisterProceduralSprite(kCellSprite, [](Painter& p) {
      p.RoundRect({0.02f, 0.02f, 0.96f, 0.96f}, 0.12f, Color::Rgb(0x3B2470));
      p.Gradient({0.06f, 0.5f, 0.88f, 0.44f}, Color::Rgb(0x4C3190), Color::Rgb(0x3B2470));
    }, {156, 156});
  });
}

}  // namespace screens
