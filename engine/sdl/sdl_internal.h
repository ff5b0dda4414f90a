#pragma once
// SDL-side pieces shared by the host's files (SDL headers stay in engine/sdl/).
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace engine::sdl {

// A font at a pixel size, bold or not, with an outline width in pixels
// (0 = none). Cached; null when no font is loaded.
TTF_Font* GetFont(int pixelSize, bool bold, int outline);
// A face of the fallback chains (see SplitRun) at a pixel size and outline.
TTF_Font* GetFace(int face, int pixelSize, int outline);
bool FontsLoaded();
// A text run cut into pieces that one face each draws (the first face of the
// run's fallback chain that has the glyphs), in logical order.
struct ShapedPiece {
  int face;
  std::string text;  // UTF-8
};
void SplitRun(std::u32string_view run, TextScript script, const std::string& font, bool bold,
              std::vector<ShapedPiece>& out);
// Sets the HarfBuzz script and direction a font shapes the next text with.
void ApplyShaping(TTF_Font* font, TextScript script, bool rtl);

// Draws the world's draw list with one SDL_Renderer.
class SdlDraw : public Renderer {
 public:
  // `surface`: the target of a software renderer (screenshots read it); null
  // for a window renderer.
  SdlDraw(SDL_Renderer* renderer, SDL_Surface* surface, bool owns);
  ~SdlDraw() override;
  const char* name() const override { return surface_ ? "sdl-offscreen" : "sdl-window"; }
  void RenderFrame(World& world) override;
  bool Screenshot(World& world, const std::string& file, std::string* error) override;

  // Draws the frame without presenting it. With a retained target (the
  // software renderer's window or surface) only the parts that changed since
  // the last frame are redrawn; false when nothing changed at all.
  bool Draw(World& world);
  // The next frame is drawn whole (after an expose, or for a screenshot).
  void ForceFullRedraw() { prev_.clear(); }
  void SetPresent(bool present) { present_ = present; }
  SDL_Renderer* sdlRenderer() const { return r_; }
  SDL_Surface* surface() const { return surface_; }

 private:
  struct Mapping {
    float scale = 1;
    float ox = 0, oy = 0;
  };
  SDL_FPoint ToScreen(Vec2 world) const;
  void Flush();
  void SetClip(const DrawItem& item, const SDL_Rect* extra);
  void DrawImage(const DrawItem& item, const Image& img);
  void DrawText(const DrawItem& item, const Text& text);
  void AddTriangle(const SDL_FPoint p[3], const SDL_Color c[3]);
  SDL_Texture* TextTexture(const ShapedPiece& piece, TextScript script, bool rtl, int px, int outline, int& w, int& h);
  void Evict();
  // A cached picture of a sprite at a pixel size, or null (draw it as triangles).
  SDL_Texture* SpriteTexture(const std::string& id, const ProceduralSprite& sprite, int w, int h, bool& opaque);

  SDL_Renderer* r_;
  SDL_Surface* surface_;
  bool owns_;
  bool present_ = true;
  Mapping map_;
  std::vector<SDL_Vertex> verts_;
  bool clipOn_ = false;
  bool batchOpaque_ = true;  // blend mode of the pending geometry
  SDL_Rect clip_{};
  std::vector<DrawItem> items_;

  // What each drawn item looked like last frame, to find the changed areas.
  struct ItemSig {
    const void* graphic;
    uint64_t hash;
    SDL_Rect bounds;  // output pixels
  };
  std::vector<ItemSig> prev_, cur_;
  int prevW_ = 0, prevH_ = 0;
  bool retained_ = false;
  SDL_Rect frameClip_{};  // the area being redrawn
  ItemSig Signature(const DrawItem& item) const;
  void DrawItems(const SDL_Rect& area, bool profile);
  struct {
    uint64_t full = 0, partial = 0, skipped = 0;
  } redraws_;

  struct CachedText {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastFrame = 0;
  };
  std::unordered_map<std::string, CachedText> texts_;
  std::vector<ShapedPiece> pieces_;
  struct CachedSprite {
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    bool cacheable = true;  // false once its picture proved to need partial alpha
    uint64_t lastFrame = 0;
    int streak = 0;  // consecutive frames it was asked for at this size
  };
  std::unordered_map<std::string, CachedSprite> sprites_;
  uint64_t frame_ = 0;
  std::unordered_map<std::string, double> itemCost_;
  struct {
    double draw = 0, present = 0;
    size_t items = 0;
    int frames = 0;
  } stats_;
  std::unique_ptr<SdlDraw> shot_;  // offscreen renderer for window screenshots
};

}  // namespace engine::sdl
