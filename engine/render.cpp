#include "engine/render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
const Color kWhite{1, 1, 1, 1};
const Color kShade{0.78f, 0.78f, 0.78f, 1};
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
  // No rounding for a radius that is nothing next to the rectangle (sprites
  // paint in unit coordinates, so an absolute threshold would square them).
  if (radius <= 1e-3f * std::max(r.w, r.h)) {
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

// A sprite is painted on first use. The registry is the process's (worlds on
// several threads use it), so a thread's first look-up of an id takes its
// lock; painting a sprite may look up another one (aliases), hence a
// recursive lock.
struct Entry {
  SpriteDrawFn draw;
  Vec2 nativeSize;
  bool painted = false;
  ProceduralSprite sprite;
};
// By id; looked up for every image that takes its sprite's size (reel
// symbols as they scroll), so hashed rather than ordered.
using SpriteMap = std::unordered_map<std::string, Entry>;
std::recursive_mutex& RegistryMutex() {
  static std::recursive_mutex m;
  return m;
}
void Set(Entry& e, SpriteDrawFn draw, Vec2 nativeSize) {
  e.draw = std::move(draw);
  e.nativeSize = nativeSize;
  e.sprite = {};
  e.painted = false;
}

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

void Builtins(SpriteMap& m) {
  auto add = [&m](const std::string& id, SpriteDrawFn fn) { Set(m[id], std::move(fn), {128, 128}); };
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
}

SpriteMap& Registry() {
  static SpriteMap m = [] {
    SpriteMap r;
    Builtins(r);
    return r;
  }();
  return m;
}

}  // namespace

namespace {
std::atomic<uint64_t> gGeneration{1};
}

void RegisterProceduralSprite(const std::string& id, SpriteDrawFn draw, Vec2 nativeSize) {
  std::lock_guard lock(RegistryMutex());
  Set(Registry()[id], std::move(draw), nativeSize);
  ++gGeneration;
}

uint64_t ProceduralSpriteGeneration() { return gGeneration; }

bool HasProceduralSprite(const std::string& id) {
  std::lock_guard lock(RegistryMutex());
  return Registry().count(id) > 0;
}

namespace {
// The sprite of `id`, painted on its first use; null for an unknown id.
const ProceduralSprite* FindInRegistry(const std::string& id) {
  std::lock_guard lock(RegistryMutex());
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

// The sprites one thread has looked up (null for an unknown id), so a look-up
// shares no lock and no written memory with other threads: reel symbols look
// theirs up hundreds of times a spin, on every simulator thread at once.
// Registry entries never move; the cache is dropped whenever a sprite is
// registered or replaced, since a replaced sprite is painted anew.
struct ThreadSprites {
  uint64_t generation = 0;
  std::unordered_map<std::string, const ProceduralSprite*> found;
};
}  // namespace

const ProceduralSprite* FindProceduralSprite(const std::string& id) {
  if (id.empty()) return nullptr;
  thread_local ThreadSprites mine;
  const uint64_t generation = gGeneration.load(std::memory_order_acquire);
  if (mine.generation != generation) {
    mine.found.clear();
    mine.generation = generation;
  }
  auto it = mine.found.find(id);
  if (it != mine.found.end()) return it->second;
  const ProceduralSprite* s = FindInRegistry(id);
  // A registration during the look-up may have replaced what was found.
  if (gGeneration.load(std::memory_order_acquire) == generation) mine.found.emplace(id, s);
  return s;
}

std::vector<std::string> ProceduralSpriteIds() {
  std::vector<std::string> out;
  std::lock_guard lock(RegistryMutex());
  for (auto& [k, v] : Registry()) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
