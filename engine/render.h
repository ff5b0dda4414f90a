#pragma once
// Rendering back-ends and procedural sprites.
//
// A Renderer draws the world's draw list (engine/ui/canvas.h) once per frame.
// HeadlessRenderer draws nothing and only counts frames, so every behaviour
// runs without a display; the SDL renderer (engine/sdl/) draws to a window or
// an offscreen surface.
//
// Procedural sprites: an Image names a sprite id; the id's draw function
// paints it once with a Painter, in a unit square (0,0 = lower-left,
// 1,1 = upper-right), and the triangles are kept and drawn tinted with the
// image's colour. Built-in ids are plain white-based shaded shapes that the
// tint colours ("shape/circle" "shape/ring" "shape/glow" "shape/star"
// "shape/spark" "shape/diamond" "shape/heart" "shape/triangle" "shape/arrow"
// "shape/check" "shape/cross" "shape/plus" "shape/minus"); a game registers
// its own art (RegisterProceduralSprite).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class World;

struct SpriteVertex {
  Vec2 pos;  // unit square
  Color color;
};

// Records filled shapes as triangles.
class Painter {
 public:
  void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
  // A convex or star-shaped (from its first point's centroid) polygon.
  void Polygon(const std::vector<Vec2>& points, Color color);
  void Circle(Vec2 centre, float radius, Color color, int segments = 40);
  void Ellipse(Vec2 centre, Vec2 radii, Color color, int segments = 40);
  void Ring(Vec2 centre, float outer, float inner, Color color, int segments = 40);
  void RoundRect(Rect r, float radius, Color color);
  void Rectangle(Rect r, Color color);
  void Star(Vec2 centre, float outer, float inner, int points, Color color, float rotationDeg = 90);
  // A line of width `width` from a to b (a quad).
  void Line(Vec2 a, Vec2 b, float width, Color color);
  // A vertical gradient rectangle (top colour, bottom colour).
  void Gradient(Rect r, Color top, Color bottom);

  const std::vector<SpriteVertex>& vertices() const { return verts_; }  // 3 per triangle

 private:
  std::vector<SpriteVertex> verts_;
};

using SpriteDrawFn = std::function<void(Painter&)>;

struct ProceduralSprite {
  std::vector<SpriteVertex> triangles;
  Vec2 nativeSize{128, 128};
};

// Registers (or replaces) a sprite id. Thread: main only.
void RegisterProceduralSprite(const std::string& id, SpriteDrawFn draw, Vec2 nativeSize = {128, 128});
bool HasProceduralSprite(const std::string& id);
// The painted sprite, or null for an unknown id.
const ProceduralSprite* FindProceduralSprite(const std::string& id);
std::vector<std::string> ProceduralSpriteIds();
// Changes whenever a sprite is registered or replaced (drawing caches key on it).
uint64_t ProceduralSpriteGeneration();

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* name() const = 0;
  // Draws one frame of the world.
  virtual void RenderFrame(World& world) = 0;
  // Writes the current frame of the world as a PNG file. False with a reason
  // when this back-end cannot.
  virtual bool Screenshot(World& world, const std::string& file, std::string* error) = 0;
  uint64_t framesRendered() const { return frames_; }

 protected:
  uint64_t frames_ = 0;
};

class HeadlessRenderer : public Renderer {
 public:
  const char* name() const override { return "headless"; }
  void RenderFrame(World&) override { ++frames_; }
  bool Screenshot(World&, const std::string&, std::string* error) override {
    if (error) *error = "the headless renderer draws nothing";
    return false;
  }
};

}  // namespace engine
