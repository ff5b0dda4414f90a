/*
 * Draws a world's images and texts through an SDL renderer, repainting only changed areas where
 * the target keeps its pixels. Draw collects the draw list, Signature gives each visible item a
 * hash and a pixel rectangle, and comparing them with the previous frame leads to a full redraw, a
 * few merged rectangles or nothing. DrawItems paints in list order: shapes are queued by
 * AddTriangle in one vertex batch, while sprite and text textures go straight to the renderer.
 * Flush must therefore run before such a copy and before a change of clip or blend mode, or the
 * painting order breaks.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl/host.h"
#include "engine/sdl/sdl_internal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

Uint8 U8(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return {U8(c.r), U8(c.g), U8(c.b), U8(c.a)}; }
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Coarser steps for larger text keep the number of distinct sizes, and so of cached text textures,
// small while a text grows or shrinks. Up to 48 each pixel size is kept, up to 96 sizes are even
// (49 becomes 50), above that they are multiples of 4 (97 becomes 96, 98 becomes 100). DrawText
// scales the texture by the remaining difference.
int QuantizePixels(float v) {
  int px = static_cast<int>(std::lround(v));
  if (px > 96)
    px = (px + 2) / 4 * 4;
  else if (px > 48)
    px = (px + 1) / 2 * 2;
  return std::clamp(px, 4, 400);
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, SDL_Surface* surface, bool owns)
    : r_(renderer), surface_(surface), owns_(owns) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  // The software renderer draws into memory that stays as it was between
  // frames, so unchanged parts need no redrawing; other renderers' back
  // buffers are undefined after presenting.
  SDL_RendererInfo info;
  // Setting the environment variable to any value, even an empty one, turns partial redraws off.
  // Draw then repaints the whole output each frame.
  retained_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
              !std::getenv("EGGLINE_FULL_REDRAW");
}

// The order matters: the screenshot renderer and the textures go first, because textures belong to
// the renderer and their pointers die with it. The surface goes last, since the software renderer
// draws into it. Without ownership the renderer and surface are left to whoever made them.
SdlDraw::~SdlDraw() {
  shot_.reset();
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : sprites_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  if (owns_) {
    SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }
}

// World coordinates have their origin in the middle of the design area with y upwards, while the
// screen's y runs down from the top. With a scale of 0.5 and no offsets, the origin of a 1080 x
// 1920 design lands on pixel (270, 480). Callers that need the upper left corner of a rectangle
// therefore pass its y + h.
SDL_FPoint SdlDraw::ToScreen(Vec2 w) const {
  return {map_.ox + (w.x + Screen::kDesignWidth / 2) * map_.scale,
          map_.oy + (Screen::kDesignHeight / 2 - w.y) * map_.scale};
}

// Hands the queued triangles to the renderer under the clip and blend mode now in force, so it has
// to be called before either one changes.
void SdlDraw::Flush() {
  if (verts_.empty()) return;
  SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
  verts_.clear();
}

namespace {
// Exact comparison is enough, because shared corners go through the same arithmetic and, in
// AddTriangle, are rounded to whole pixels.
bool SameVertex(const SDL_Vertex& a, const SDL_FPoint& p, const SDL_Color& c) {
  return a.position.x == p.x && a.position.y == p.y && a.color.r == c.r && a.color.g == c.g && a.color.b == c.b &&
         a.color.a == c.a;
}

// SDL's software renderer turns two consecutive triangles that share two
// corners into one filled rectangle when they look like one, with a test that
// also accepts some pairs that are not (a fan's neighbours). True when the
// pair really is an upright rectangle split along its diagonal.
bool IsUprightRectangle(const SDL_Vertex* prev, const SDL_FPoint p[3]) {
  SDL_FPoint pts[6] = {prev[0].position, prev[1].position, prev[2].position, p[0], p[1], p[2]};
  float xs[2], ys[2];
  int nx = 0, ny = 0;
  for (auto& q : pts) {
    bool fx = false, fy = false;
    for (int i = 0; i < nx; ++i) fx |= xs[i] == q.x;
    for (int i = 0; i < ny; ++i) fy |= ys[i] == q.y;
    if (!fx) {
      if (nx == 2) return false;
      xs[nx++] = q.x;
    }
    if (!fy) {
      if (ny == 2) return false;
      ys[ny++] = q.y;
    }
  }
  if (nx != 2 || ny != 2) return false;
  // Each triangle must hold three distinct corners of the rectangle.
  auto distinct = [](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    auto eq = [](SDL_FPoint u, SDL_FPoint v) { return u.x == v.x && u.y == v.y; };
    return !eq(a, b) && !eq(b, c) && !eq(a, c);
  };
  return distinct(pts[0], pts[1], pts[2]) && distinct(pts[3], pts[4], pts[5]);
}
}  // namespace

void SdlDraw::AddTriangle(const SDL_FPoint p[3], const SDL_Color c[3]) {
  // Opaque triangles are drawn without blending: the software renderer then
  // fills rectangles and spans directly instead of blending every pixel.
  bool opaque = c[0].a == 255 && c[1].a == 255 && c[2].a == 255;
  // The blend mode applies to a whole batch, so the queue is emptied under the old mode before
  // switching. batchOpaque_ has to mirror the renderer's mode, or a needed switch would be skipped
  // here.
  if (opaque != batchOpaque_) {
    Flush();
    batchOpaque_ = opaque;
    SDL_SetRenderDrawBlendMode(r_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  // Corners on whole pixels: SDL fills a pair of triangles that forms an
  // upright rectangle as a rectangle whose position and size it truncates
  // separately, which left pixel seams between the pieces of a rounded
  // rectangle (its bands and corner fans); on whole pixels they meet exactly.
  SDL_FPoint q[3];
  for (int k = 0; k < 3; ++k) q[k] = {std::round(p[k].x), std::round(p[k].y)};
  size_t n = verts_.size();
  if (n >= 3) {
    const SDL_Vertex* prev = &verts_[n - 3];
    // Counts how many corners of the new triangle also occur in the previous one, colour included.
    // Exactly two means a common edge, the case in which SDL might pair them.
    int shared = 0;
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k)
        if (SameVertex(prev[k], q[i], c[i])) {
          ++shared;
          break;
        }
    if (shared == 2 && !IsUprightRectangle(prev, q)) {
      // A zero-area separator keeps SDL from pairing the two.
      SDL_Vertex d{{-64.f, -64.f}, {0, 0, 0, 0}, {0, 0}};
      verts_.push_back(d);
      verts_.push_back(d);
      verts_.push_back(d);
    }
  }
  for (int i = 0; i < 3; ++i) verts_.push_back({q[i], c[i], {0, 0}});
}

// Intersects up to three areas: the one being redrawn, the item's own clip and an optional extra
// one, which DrawImage uses for partly filled sprites.
void SdlDraw::SetClip(const DrawItem& item, const SDL_Rect* extra) {
  // Always clip to the area being redrawn (inside the design area: the
  // letterbox bars stay empty).
  SDL_Rect r = frameClip_;
  if (item.clipped) {
    // The clip rectangle has its origin at the bottom left in world space, so its upper left
    // screen corner comes from y + h and its lower right one from y.
    SDL_FPoint a = ToScreen({item.clip.x, item.clip.y + item.clip.h});
    SDL_FPoint b = ToScreen({item.clip.x + item.clip.w, item.clip.y});
    SDL_Rect c{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
               static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &c, &out)) out = {0, 0, 0, 0};
    r = out;
  }
  if (extra) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, extra, &out)) out = {0, 0, 0, 0};
    r = out;
  }
  // Neighbouring items often share a clip. Returning early keeps their triangles in one batch;
  // otherwise the queue is flushed first, as its triangles belong to the old clip.
  if (clipOn_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
  Flush();
  clip_ = r;
  clipOn_ = true;
  // An empty intersection becomes a one pixel clip outside the output, so the item's drawing calls
  // can run as usual and leave no mark.
  if (r.w <= 0 || r.h <= 0) {
    SDL_Rect none{-10, -10, 1, 1};
    SDL_RenderSetClipRect(r_, &none);
  } else {
    SDL_RenderSetClipRect(r_, &r);
  }
}

// Static sprites are painted once into a texture at the size they are shown
// and then copied, which costs the software renderer far less than filling
// their triangles every frame. A sprite is cached once it has been asked for
// at the same pixel size in consecutive frames (so pulsing or growing
// sprites stay triangles).
SDL_Texture* SdlDraw::SpriteTexture(const std::string& id, const ProceduralSprite& sprite, int w, int h,
                                    bool& opaque) {
  // Tiny sprites cost little as triangles and huge ones would need too much texture memory. The
  // lower bound also turns away zero and negative sizes.
  if (w < 8 || h < 8 || w > 4096 || h > 4096) return nullptr;
  // The key joins what the texture's pixels depend on: sprite id, the sprites' generation number
  // and the pixel size. A new generation or size therefore makes a new entry, and the old one ages
  // out in Evict.
  std::string key = id;
  key += '\x1f';
  key += std::to_string(ProceduralSpriteGeneration());
  key += ':';
  key += std::to_string(w);
  key += 'x';
  key += std::to_string(h);
  CachedSprite& c = sprites_[key];
  // The streak grows once per consecutive frame of use. A second lookup in the same frame leaves
  // it as it is, so two images showing the same sprite do not count as two frames; a gap starts it
  // again at 1.
  if (c.lastFrame + 1 == frame_) ++c.streak;
  else if (c.lastFrame != frame_) c.streak = 1;
  c.lastFrame = frame_;
  if (c.tex) {
    opaque = c.opaque;
    return c.tex;
  }
  if (!c.cacheable || c.streak < 2) return nullptr;
  // Cleared before the attempt, so that a failure to create the surface or its renderer is not
  // repeated each frame. The image then stays on the triangle path while this entry lives.
  c.cacheable = false;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surf) return nullptr;
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
  if (!sr) {
    SDL_FreeSurface(surf);
    return nullptr;
  }
  SDL_SetRenderDrawColor(sr, 0, 0, 0, 0);
  SDL_RenderClear(sr);
  SDL_SetRenderDrawBlendMode(sr, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> v;
  // Twice the size leaves room for the separators, of which there is at most one for each
  // triangle.
  v.reserve(sprite.triangles.size() * 2);
  for (size_t i = 0; i + 2 < sprite.triangles.size(); i += 3) {
    SDL_FPoint p[3];
    SDL_Color col[3];
    for (int k = 0; k < 3; ++k) {
      const SpriteVertex& t = sprite.triangles[i + k];
      // Sprite vertices are in a unit square with y upwards, and the surface's rows run downwards.
      // A point at y = 0.75 on a 40 pixel high texture falls on row 10.
      p[k] = {t.pos.x * w, (1 - t.pos.y) * h};
      col[k] = ToSdl(t.color);
    }
    // No two triangles are filled as a rectangle here: SDL's rectangle fill
    // truncates position and size, which leaves pixel seams between a
    // rounded rectangle's pieces, and takes some fan neighbours for a
    // rectangle. A sprite's texture is painted once, so every triangle is
    // rasterised as one (neighbours meet exactly).
    if (v.size() >= 3) {
      const SDL_Vertex* prev = &v[v.size() - 3];
      int shared = 0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          if (SameVertex(prev[b], p[a], col[a])) {
            ++shared;
            break;
          }
      if (shared == 2) {
        SDL_Vertex d{{-64.f, -64.f}, {0, 0, 0, 0}, {0, 0}};
        v.insert(v.end(), {d, d, d});
      }
    }
    for (int k = 0; k < 3; ++k) v.push_back({p[k], col[k], {0, 0}});
  }
  SDL_RenderGeometry(sr, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  // The software renderer may hold its commands back; the loop below reads the surface directly
  // and needs them carried out.
  SDL_RenderFlush(sr);
  // Blending onto the transparent surface leaves colours multiplied by their
  // coverage; dividing it out gives the straight colours that the copy blends
  // back (exactly, up to rounding). SDL's rounding can also leave an alpha of
  // 254 over opaque pixels: those are opaque.
  bool allOpaque = true;
  for (int y = 0; y < h; ++y) {
    Uint8* row = static_cast<Uint8*>(surf->pixels) + y * surf->pitch;
    for (int x = 0; x < w; ++x) {
      Uint8* px = row + x * 4;
      if (px[3] >= 248) {
        px[3] = 255;
        continue;
      }
      allOpaque = false;
      if (px[3] == 0) continue;
      // A half covered white pixel is stored as colour 128 with alpha 128, and 128 * 255 / 128
      // gives back 255. The minimum catches colours that rounding left slightly above their alpha.
      // Zero alpha was skipped above, so the division has a divisor.
      for (int k = 0; k < 3; ++k) px[k] = static_cast<Uint8>(std::min(255, px[k] * 255 / px[3]));
    }
  }
  bool partial = false;
  SDL_DestroyRenderer(sr);
  Log::Debug("sprite {} {}x{} partial={} opaque={}", id, w, h, partial, allOpaque);
  if (!partial) {
    c.tex = SDL_CreateTextureFromSurface(r_, surf);
    c.opaque = allOpaque;
    c.cacheable = true;
  }
  SDL_FreeSurface(surf);
  opaque = c.opaque;
  return c.tex;
}

// Picks the cheapest way to draw the image: a cached texture for a whole, upright sprite, the
// sprite's triangles under a narrowed clip for a partial one, or a rectangle built by Painter when
// there is no known sprite. Shape points are made in the node's local space, moved by ToWorld and
// then by ToScreen.
void SdlDraw::DrawImage(const DrawItem& item, const Image& img) {
  Color tint = img.DrawColor();
  tint.a *= item.alpha;
  // About where an alpha becomes invisible: 0.0019 * 255 + 0.5 is just below 1, so U8 gives 0.
  // Draw and DrawItems use the same limit on the item's alpha.
  if (tint.a <= 0.002f) return;
  const NodeTransform& xf = item.xf;
  Vec2 size = xf.size;
  // The local origin is the pivot, so this is the lower left corner seen from there: a 100 x 40
  // node with pivot (0.5, 0.5) gives (-50, -20).
  Vec2 lo = Vec2{0, 0} - xf.pivot * size;
  const ProceduralSprite* sprite = img.sprite.empty() ? nullptr : FindProceduralSprite(img.sprite);
  if (!img.sprite.empty() && !sprite) {
    // Remembers the names already reported, as this code runs each time the image is drawn and
    // would otherwise fill the log.
    static std::unordered_map<std::string, bool> warned;
    if (!warned[img.sprite]) {
      warned[img.sprite] = true;
      Log::Warn("Unknown sprite '{}' drawn as a rectangle", img.sprite);
    }
  }
  float fill = img.filled ? std::clamp(img.fillAmount, 0.f, 1.f) : 1.f;
  if (fill <= 0) return;

  auto emit = [&](const std::vector<SpriteVertex>& tris, Rect area) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      SDL_FPoint p[3];
      SDL_Color c[3];
      for (int k = 0; k < 3; ++k) {
        Vec2 local{area.x + tris[i + k].pos.x * area.w, area.y + tris[i + k].pos.y * area.h};
        p[k] = ToScreen(xf.ToWorld(local));
        c[k] = ToSdl(Times(tris[i + k].color, tint));
      }
      AddTriangle(p, c);
    }
  };

  Rect full{lo.x, lo.y, size.x, size.y};
  if (sprite) {
    Rect area = full;
    // Shrinks the area along one axis and centres it. A square sprite in a 200 x 100 node becomes
    // 100 wide and moves 50 to the right.
    if (img.preserveAspect && sprite->nativeSize.x > 0 && sprite->nativeSize.y > 0) {
      float aspect = sprite->nativeSize.x / sprite->nativeSize.y;
      if (area.w / area.h > aspect) {
        float w = area.h * aspect;
        area.x += (area.w - w) / 2;
        area.w = w;
      } else {
        float h = area.w / aspect;
        area.y += (area.h - h) / 2;
        area.h = h;
      }
    }
    // A plain copy can neither rotate nor mirror, and a partial fill needs the clip below, so
    // those cases keep to the triangles. So does a sprite for which SpriteTexture has no texture
    // yet.
    if (fill >= 1 && xf.rotation == 0 && xf.scale.x > 0 && xf.scale.y > 0) {
      SDL_FPoint a = ToScreen(xf.ToWorld({area.x, area.y + area.h}));
      SDL_FPoint b = ToScreen(xf.ToWorld({area.x + area.w, area.y}));
      int px = static_cast<int>(std::lround(a.x)), py = static_cast<int>(std::lround(a.y));
      // The size is the difference of two rounded edges instead of a rounded size, so images that
      // share an edge in the layout meet on the same pixel.
      int pw = static_cast<int>(std::lround(b.x)) - px, ph = static_cast<int>(std::lround(b.y)) - py;
      bool opaque = false;
      if (SDL_Texture* tex = SpriteTexture(img.sprite, *sprite, pw, ph, opaque)) {
        // The copy bypasses the vertex batch. Without this flush, shapes queued earlier would be
        // painted over the sprite.
        Flush();
        SDL_Color c = ToSdl(tint);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        // Blending can be left out only when both the texture and the tint are opaque. This mode
        // belongs to the texture and leaves batchOpaque_ valid.
        SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_Rect dst{px, py, pw, ph};
        SDL_RenderCopy(r_, tex, nullptr, &dst);
        return;
      }
    }
    if (fill < 1 && img.fillMethod != Image::FillMethod::Radial360) {
      // Partial sprites: clip to the filled part of the (unrotated) rectangle.
      Rect part = area;
      bool end = img.fillOrigin == Image::FillOrigin::End;
      if (img.fillMethod == Image::FillMethod::Horizontal) {
        part.w = area.w * fill;
        if (end) part.x = area.x + area.w - part.w;
      } else {
        part.h = area.h * fill;
        if (end) part.y = area.y + area.h - part.h;
      }
      SDL_FPoint a = ToScreen(xf.ToWorld({part.x, part.y + part.h}));
      SDL_FPoint b = ToScreen(xf.ToWorld({part.x + part.w, part.y}));
      SDL_Rect extra{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                     static_cast<int>(std::ceil(std::fabs(b.x - a.x))), static_cast<int>(std::ceil(std::fabs(b.y - a.y)))};
      SetClip(item, &extra);
      emit(sprite->triangles, area);
      // Besides restoring the item's clip, this flushes the triangles just queued while the
      // narrower clip is still set.
      SetClip(item, nullptr);
    } else {
      emit(sprite->triangles, area);
    }
    return;
  }

  // A plain (rounded) rectangle.
  Painter p;
  float radius = img.cornerRadius;
  if (img.outlineWidth > 0) {
    // The outline is a larger filled rectangle beneath the body, which leaves a border of this
    // width visible. Adding the width to the radius keeps the border even around the corners, and
    // a square corner stays square. It surrounds the full size whatever the fill amount.
    float o = img.outlineWidth;
    Color oc = img.outlineColor;
    oc.a *= item.alpha;
    Painter op;
    op.RoundRect({lo.x - o, lo.y - o, size.x + 2 * o, size.y + 2 * o}, radius > 0 ? radius + o : 0, {1, 1, 1, 1});
    for (size_t i = 0; i + 2 < op.vertices().size(); i += 3) {
      SDL_FPoint pt[3];
      SDL_Color c[3];
      for (int k = 0; k < 3; ++k) {
        pt[k] = ToScreen(xf.ToWorld(op.vertices()[i + k].pos));
        c[k] = ToSdl(oc);
      }
      AddTriangle(pt, c);
    }
  }
  // Builds a fan around the centre. It starts at the top and runs clockwise, or the other way for
  // the End origin; a quarter fill takes 12 steps from 90 to 0 degrees.
  if (fill < 1 && img.fillMethod == Image::FillMethod::Radial360) {
    std::vector<Vec2> pts{Vec2{lo.x + size.x / 2, lo.y + size.y / 2}};
    int seg = std::max(2, static_cast<int>(48 * fill));
    float r = std::max(size.x, size.y);
    for (int i = 0; i <= seg; ++i) {
      float a = kPi / 2 - 2 * kPi * fill * i / seg * (img.fillOrigin == Image::FillOrigin::End ? -1 : 1);
      Vec2 d{std::cos(a) * r, std::sin(a) * r};
      Vec2 c = pts[0];
      // Project onto the rectangle's edge.
      float tx = d.x != 0 ? (size.x / 2) / std::fabs(d.x) : 1e9f;
      float ty = d.y != 0 ? (size.y / 2) / std::fabs(d.y) : 1e9f;
      float t = std::min(tx, ty);
      pts.push_back(c + d * t);
    }
    for (size_t i = 1; i + 1 < pts.size(); ++i) p.Triangle(pts[0], pts[i], pts[i + 1], {1, 1, 1, 1});
  } else {
    Rect part = full;
    bool end = img.fillOrigin == Image::FillOrigin::End;
    if (fill < 1 && img.fillMethod == Image::FillMethod::Horizontal) {
      part.w = full.w * fill;
      if (end) part.x = full.x + full.w - part.w;
    } else if (fill < 1) {
      part.h = full.h * fill;
      if (end) part.y = full.y + full.h - part.h;
    }
    // A short bar cannot hold its full corner radius: a part 10 wide with a radius of 20 is drawn
    // with 5.
    p.RoundRect(part, std::min(radius, std::min(part.w, part.h) / 2), {1, 1, 1, 1});
  }
  for (size_t i = 0; i + 2 < p.vertices().size(); i += 3) {
    SDL_FPoint pt[3];
    SDL_Color c[3];
    for (int k = 0; k < 3; ++k) {
      pt[k] = ToScreen(xf.ToWorld(p.vertices()[i + k].pos));
      c[k] = ToSdl(tint);
    }
    AddTriangle(pt, c);
  }
}

// Returns the texture for one shaped piece, rendering it on first use. Text is rendered in white,
// so one texture serves any colour through modulation, and colour is not part of the key. The
// cache keeps ownership; callers must not destroy the texture or hold it across frames, since
// Evict may free it.
SDL_Texture* SdlDraw::TextTexture(const ShapedPiece& piece, TextScript script, bool rtl, int px, int outline,
                                   int& w, int& h) {
  std::string key = piece.text;
  key += '\x1f';
  key += std::to_string(px);
  key += ':';
  key += std::to_string(piece.face);
  key += rtl ? 'R' : 'L';
  key += static_cast<char>('A' + static_cast<int>(script));
  key += std::to_string(outline);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastFrame = frame_;
    w = it->second.w;
    h = it->second.h;
    return it->second.tex;
  }
  CachedText ct;
  ct.lastFrame = frame_;
  if (TTF_Font* f = GetFace(piece.face, px, outline)) {
    ApplyShaping(f, script, rtl);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surf) {
      ct.tex = SDL_CreateTextureFromSurface(r_, surf);
      ct.w = surf->w;
      ct.h = surf->h;
      SDL_FreeSurface(surf);
      if (ct.tex) SDL_SetTextureBlendMode(ct.tex, SDL_BLENDMODE_BLEND);
    }
  }
  // A failed rendering is stored too, with a null texture. The caller skips the piece, and later
  // frames find the entry without trying again.
  texts_[key] = ct;
  w = ct.w;
  h = ct.h;
  return ct.tex;
}

// Runs every 60th frame and frees textures unused for more than 120 frames. One last used in frame
// 100 survives the pass at 180 (age 80) and goes at 240 (age 140). Only drawing renews an entry,
// so an item left alone by partial redraws may lose its texture and have it rendered again when
// its area is next painted.
void SdlDraw::Evict() {
  if (frame_ % 60 != 0) return;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frame_ - it->second.lastFrame > 120) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastFrame > 120) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlDraw::DrawText(const DrawItem& item, const Text& text) {
  if (!FontsLoaded()) return;
  Color base = text.DrawColor();
  base.a *= item.alpha;
  if (base.a <= 0.002f) return;
  const TextLayout& lay = text.Layout();
  if (lay.lines.empty()) return;
  const NodeTransform& xf = item.xf;
  Vec2 size = xf.size;
  Vec2 lo = Vec2{0, 0} - xf.pivot * size;
  // The glyphs are rendered at their size on screen, not scaled up from the design size. A 220
  // unit font at map scale 0.5 asks for 110 pixels and gets 112, and designPerPx of about 1.96
  // then brings the copy down to 98 % of the texture.
  int px = QuantizePixels(lay.fontSize * map_.scale * std::max(0.05f, std::fabs(xf.scale.y)));
  // Texture pixels map to (fontSize / px) design units at the node's scale.
  float designPerPx = lay.fontSize * std::fabs(xf.scale.y) / px;
  int outlinePx = text.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(text.outlineWidth * map_.scale * std::fabs(xf.scale.y)))) : 0;
  int col = text.AlignColumn();
  int row = static_cast<int>(text.alignment) / 3;
  // Height of the text block's top above the node's lower edge. The alignment's value divided by 3
  // selects top, middle or bottom, and the layout's own height places the last two.
  float top = row == 0 ? size.y : row == 1 ? (size.y + lay.height) / 2 : lay.height;
  // The sign flips because SDL turns clockwise for positive angles, with its y axis pointing down.
  double angle = -xf.rotation;
  Color outlineC = text.outlineColor;
  outlineC.a *= item.alpha * text.tint.a;

  // A skewed text draws each piece as a quad whose top edge is moved right
  // by `skew` design units (an italic-like slant); else a plain copy.
  auto skewed = [&](SDL_Texture* tex, Vec2 topLeft, float wd, float hd, SDL_Color c) {
    // The colour travels in the vertices here, so modulation left on the cached texture by an
    // earlier plain copy is reset.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const Vec2 corner[4] = {{topLeft.x + text.skew, topLeft.y},
                            {topLeft.x + wd + text.skew, topLeft.y},
                            {topLeft.x + wd, topLeft.y - hd},
                            {topLeft.x, topLeft.y - hd}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[6];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
      v[k].position = ToScreen(xf.ToWorld(corner[order[k]]));
      v[k].color = c;
      v[k].tex_coord = uv[order[k]];
    }
    SDL_RenderGeometry(r_, tex, v, 6, nullptr, 0);
  };

  // Text copies go straight to the renderer, so shapes queued by earlier items have to be painted
  // first.
  Flush();
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TextLine& line = lay.lines[i];
    float x0 = col == 0 ? 0 : col == 1 ? (size.x - line.width) / 2 : size.x - line.width;
    float lineTop = top - lay.lineHeight * i;
    // Runs follow each other at their drawn widths (hinting makes those differ
    // a little from the layout's), so a coloured or linked run sits exactly
    // one space after the text before it.
    float pen = 0;
    for (const TextRun& run : line.runs) {
      // A run of spaces has nothing to render, so it advances by the width the layout gave it.
      if (run.text.find_first_not_of(' ') == std::string::npos) {
        pen += run.width;
        continue;
      }
      SplitRun(DecodeUtf8(run.text), run.script, text.font, text.bold, pieces_);
      // A right-to-left run's pieces are in logical order: draw them from the right.
      if (run.rtl) std::reverse(pieces_.begin(), pieces_.end());
      for (const ShapedPiece& piece : pieces_) {
        int w, h;
        SDL_Texture* tex = TextTexture(piece, run.script, run.rtl, px, 0, w, h);
        if (!tex) continue;
        const float unit = lay.fontSize / px;  // one texture pixel in the node's units
        float hDesign = h * unit;
        // Upper left corner of the piece in local space, with the texture's height centred in the
        // line: a line of 50 and a texture of 44 put it 3 below the line's top.
        Vec2 local{lo.x + x0 + pen, lo.y + lineTop - (lay.lineHeight - hDesign) / 2};
        pen += w * lay.fontSize / px;
        SDL_FPoint at = ToScreen(xf.ToWorld(local));
        // designPerPx already contains the vertical scale. Dividing by it and multiplying by the
        // horizontal one lets a node stretched in one direction stretch its text too; the small
        // minimum avoids a division by zero.
        float sx = designPerPx * map_.scale * (xf.scale.x / std::max(0.0001f, std::fabs(xf.scale.y)));
        float sy = designPerPx * map_.scale;
        SDL_FPoint centre{0, 0};
        if (outlinePx > 0) {
          int ow, oh;
          if (SDL_Texture* otex = TextTexture(piece, run.script, run.rtl, px, outlinePx, ow, oh)) {
            SDL_Color oc = ToSdl(outlineC);
            if (text.skew != 0) {
              float o = outlinePx * unit;
              skewed(otex, {local.x - o, local.y + o}, ow * unit, oh * unit, oc);
            } else {
              SDL_SetTextureColorMod(otex, oc.r, oc.g, oc.b);
              SDL_SetTextureAlphaMod(otex, oc.a);
              SDL_FRect d{at.x - outlinePx * sx, at.y - outlinePx * sy, ow * sx, oh * sy};
              // The outline texture starts outlinePx further left and higher than the text.
              // Turning it about that inner point, which is the text's own upper left corner,
              // keeps both together under rotation.
              SDL_FPoint oc2{outlinePx * sx, outlinePx * sy};
              SDL_RenderCopyExF(r_, otex, nullptr, &d, angle, &oc2, SDL_FLIP_NONE);
            }
          }
        }
        // A run's own colour replaces the text's base colour but is still multiplied by the tint,
        // and its alpha by the faded base alpha, so coloured words fade with the rest.
        SDL_Color c =
            ToSdl(run.hasColor ? Times(run.color, Color{text.tint.r, text.tint.g, text.tint.b, base.a}) : base);
        if (text.skew != 0) {
          skewed(tex, local, w * unit, h * unit, c);
          continue;
        }
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_FRect dst{at.x, at.y, w * sx, h * sy};
        SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, &centre, SDL_FLIP_NONE);
      }
    }
  }
  if (text.caret) {
    const TextLine& last = lay.lines.back();
    float x0 = col == 0 ? 0 : col == 1 ? (size.x - last.width) / 2 : size.x - last.width;
    float lineTop = top - lay.lineHeight * (lay.lines.size() - 1);
    // The caret stands at the end of the last line by default. Only a single line text places it
    // by index, adding the advances of the characters before it; a negative index, or one at or
    // past the end, keeps the default.
    float cx = last.width;
    if (lay.lines.size() == 1 && text.caretIndex >= 0) {
      std::u32string cps = DecodeUtf8(last.text);
      if (static_cast<size_t>(text.caretIndex) < cps.size()) {
        cx = 0;
        for (int i = 0; i < text.caretIndex; ++i) cx += TextMetrics::Current().Advance(cps[i], lay.fontSize, text.bold);
      }
    }
    Painter p;
    float ch = lay.fontSize * 1.1f;
    p.Rectangle({lo.x + x0 + cx + 1, lo.y + lineTop - (lay.lineHeight + ch) / 2, 3, ch}, {1, 1, 1, 1});
    for (size_t i = 0; i + 2 < p.vertices().size(); i += 3) {
      SDL_FPoint pt[3];
      SDL_Color c[3];
      for (int k = 0; k < 3; ++k) {
        pt[k] = ToScreen(xf.ToWorld(p.vertices()[i + k].pos));
        c[k] = ToSdl(base);
      }
      AddTriangle(pt, c);
    }
  }
}

namespace {
// Folds a value into a running hash. The result depends on the order of the values, so swapping
// two of them also counts as a change.
uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
// Takes the float's exact bits, so even the smallest change shows. Zero and minus zero differ too,
// which costs at most a needless repaint.
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
uint64_t MixColor(uint64_t h, const Color& c) { return Mix(Mix(Mix(Mix(h, Bits(c.r)), Bits(c.g)), Bits(c.b)), Bits(c.a)); }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}
long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// Merges overlapping rectangles, then the cheapest pairs, down to a few.
void MergeRects(std::vector<SDL_Rect>& rects, size_t maxCount) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (SDL_HasIntersection(&rects[i], &rects[j])) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + j);
          merged = true;
          break;
        }
  }
  while (rects.size() > maxCount) {
    size_t bi = 0, bj = 1;
    long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        // The cost is the area repainted for nothing. Two 10 x 10 squares with a gap of 10 between
        // them make a 30 x 10 union, so 300 - 200 = 100 pixels. The rectangles no longer overlap
        // here, so a cost is never negative and -1 can mean that none was found.
        long cost = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (best < 0 || cost < best) {
          best = cost;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + bj);
    // The union may overlap others, so both stages run again on the shorter list.
    MergeRects(rects, maxCount);
  }
}
}  // namespace

// Reduces an item to a hash of what affects its pixels and the screen rectangle it may touch. A
// property newly used by DrawImage or DrawText has to be added to the hash, or a retained frame
// keeps showing the old state. Whatever paints outside the node's rectangle has to widen the
// bounds, which decide both what is repainted and which items are skipped.
SdlDraw::ItemSig SdlDraw::Signature(const DrawItem& item) const {
  const NodeTransform& xf = item.xf;
  uint64_t h = reinterpret_cast<uintptr_t>(item.graphic);
  for (float f : {xf.position.x, xf.position.y, xf.scale.x, xf.scale.y, xf.rotation, xf.size.x, xf.size.y, xf.pivot.x,
                  xf.pivot.y, item.alpha})
    h = Mix(h, Bits(f));
  h = Mix(h, item.clipped);
  if (item.clipped)
    for (float f : {item.clip.x, item.clip.y, item.clip.w, item.clip.h}) h = Mix(h, Bits(f));
  h = MixColor(h, item.graphic->DrawColor());
  Rect b = xf.Bounds();
  float pad = 3;
  if (auto* img = dynamic_cast<const Image*>(item.graphic)) {
    h = Mix(h, std::hash<std::string>{}(img->sprite));
    if (!img->sprite.empty()) h = Mix(h, ProceduralSpriteGeneration());
    for (float f : {img->cornerRadius, img->fillAmount, img->outlineWidth}) h = Mix(h, Bits(f));
    // Packs the small fields into separate bits: filled in bit 0, the fill method from bit 1, the
    // origin from bit 3 and preserveAspect in bit 5. The method must stay below 4 to keep clear of
    // the origin.
    h = Mix(h, (img->filled ? 1 : 0) | (static_cast<int>(img->fillMethod) << 1) | (static_cast<int>(img->fillOrigin) << 3) |
                   (img->preserveAspect ? 32 : 0));
    h = MixColor(h, img->outlineColor);
    pad += img->outlineWidth * std::max(std::fabs(xf.scale.x), std::fabs(xf.scale.y));
  } else if (auto* txt = dynamic_cast<const Text*>(item.graphic)) {
    h = Mix(h, txt->revision());
    h = Mix(h, std::hash<std::string>{}(txt->font));
    h = Mix(h, static_cast<uint64_t>(txt->fontSize) | (static_cast<uint64_t>(txt->alignment) << 16) |
                   (static_cast<uint64_t>(txt->bold) << 24) | (static_cast<uint64_t>(txt->wrap) << 25) |
                   (static_cast<uint64_t>(txt->bestFit) << 26) | (static_cast<uint64_t>(txt->caret) << 27) |
                   (static_cast<uint64_t>(txt->richText) << 28) | (static_cast<uint64_t>(txt->caretIndex + 1) << 32));
    for (float f : {txt->lineSpacing, txt->outlineWidth, static_cast<float>(txt->minFontSize), txt->skew})
      h = Mix(h, Bits(f));
    h = MixColor(h, txt->outlineColor);
    // Text may spill out of its rectangle: take the laid-out block too.
    const TextLayout& lay = txt->Layout();
    Vec2 lo = Vec2{0, 0} - xf.pivot * xf.size;
    int row = static_cast<int>(txt->alignment) / 3;
    float top = row == 0 ? xf.size.y : row == 1 ? (xf.size.y + lay.height) / 2 : lay.height;
    float left = std::min(0.f, (xf.size.x - lay.width) / 2) - lay.fontSize;
    float right = std::max(xf.size.x, (xf.size.x + lay.width) / 2) + lay.fontSize;
    // The block gets its own transform with the node's rotation and scale, anchored at its lower
    // left corner, so Bounds handles turned text as well. It has one font size of margin above and
    // below: a top of 100, a height of 60 and a font of 20 span 20 to 120.
    NodeTransform t = xf;
    t.pivot = {0, 0};
    t.position = xf.ToWorld({lo.x + left, lo.y + top - lay.height - lay.fontSize});
    t.size = {right - left, lay.height + 2 * lay.fontSize};
    Rect tb = t.Bounds();
    float x0 = std::min(b.x, tb.x), y0 = std::min(b.y, tb.y);
    float x1 = std::max(b.x + b.w, tb.x + tb.w), y1 = std::max(b.y + b.h, tb.y + tb.h);
    b = {x0, y0, x1 - x0, y1 - y0};
    pad += (txt->outlineWidth + std::fabs(txt->skew)) * std::max(std::fabs(xf.scale.x), std::fabs(xf.scale.y));
  }
  // What the clip hides needs no repainting, so the bounds are cut to it before the padding is
  // added.
  if (item.clipped) {
    float x0 = std::max(b.x, item.clip.x), y0 = std::max(b.y, item.clip.y);
    float x1 = std::min(b.x + b.w, item.clip.x + item.clip.w), y1 = std::min(b.y + b.h, item.clip.y + item.clip.h);
    b = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  SDL_FPoint a = ToScreen({b.x, b.y + b.h});
  SDL_FPoint c = ToScreen({b.x + b.w, b.y});
  // The padding in design units is scaled to pixels, and two more pixels allow for the rounding of
  // corners: 3 units at a scale of 0.5 give 3.5. Rounding outwards below never makes the rectangle
  // smaller.
  float padPx = pad * map_.scale + 2;
  SDL_Rect r{static_cast<int>(std::floor(a.x - padPx)), static_cast<int>(std::floor(a.y - padPx)), 0, 0};
  r.w = static_cast<int>(std::ceil(c.x + padPx)) - r.x;
  r.h = static_cast<int>(std::ceil(c.y + padPx)) - r.y;
  return {item.graphic, h, r};
}

// Repaints one area from scratch: background first, then the items that touch it in list order.
// Draw must have filled items_ and cur_ for the same frame.
void SdlDraw::DrawItems(const SDL_Rect& area, bool profile) {
  frameClip_ = area;
  // The clip was just set behind SetClip's back, so its remembered state is dropped and the first
  // item sets its clip anew.
  clipOn_ = false;
  SDL_RenderSetClipRect(r_, &area);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0x1b, 0x12, 0x33, 255);
  // Blended items need a fresh ground. Without it a translucent image would be laid over its own
  // earlier pixels and grow denser with each partial redraw.
  SDL_RenderFillRect(r_, &area);
  // Matches the non-blending mode set above, which AddTriangle relies on when deciding whether to
  // switch.
  batchOpaque_ = true;
  size_t k = 0;
  for (const DrawItem& item : items_) {
    if (!item.draw || !item.graphic || item.alpha <= 0.002f) continue;
    // cur_ holds entries only for items that pass the test above, which has to stay the same as
    // the one in Draw. The index must advance before an item is skipped for lying outside the
    // area, or later items would get the wrong bounds.
    const SDL_Rect& b = cur_[k++].bounds;
    if (!SDL_HasIntersection(&b, &area)) continue;
    Uint64 t0 = profile ? SDL_GetPerformanceCounter() : 0;
    SetClip(item, nullptr);
    if (auto* img = dynamic_cast<const Image*>(item.graphic))
      DrawImage(item, *img);
    else if (auto* txt = dynamic_cast<const Text*>(item.graphic))
      DrawText(item, *txt);
    if (profile) {
      // Queued and batched work is forced out here, so that its time counts for this node and not
      // for a later one.
      Flush();
      SDL_RenderFlush(r_);
      itemCost_[item.node->Path()] += static_cast<double>(SDL_GetPerformanceCounter() - t0) / SDL_GetPerformanceFrequency();
    }
  }
  Flush();
}

// Brings the target up to date and returns false when nothing had changed, in which case no pixel
// was touched and presenting can be skipped.
bool SdlDraw::Draw(World& world) {
  ++frame_;
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(r_, &w, &h);
  // Fits the design area into the output by the tighter axis and centres it. A 540 x 1200 output
  // gives a scale of 0.5 and a vertical offset of (1200 - 960) / 2 = 120.
  map_.scale = std::min(w / Screen::kDesignWidth, h / Screen::kDesignHeight);
  map_.ox = (w - Screen::kDesignWidth * map_.scale) / 2;
  map_.oy = (h - Screen::kDesignHeight * map_.scale) / 2;
  // The whole output is drawn: a window of another shape than the design
  // shows more of the (stretched) backgrounds, never black bars.
  SDL_Rect design{0, 0, w, h};
  // EGGLINE_FRAME_STATS=items logs the costliest nodes (each one flushed on its own).
  static const bool profileItems = [] {
    const char* v = std::getenv("EGGLINE_FRAME_STATS");
    return v && std::string(v) == "items";
  }();

  CollectDrawList(world, items_);
  cur_.clear();
  for (const DrawItem& item : items_)
    if (item.draw && item.graphic && item.alpha > 0.002f) cur_.push_back(Signature(item));

  // Partial redraws compare items by position in the list, so they need a retained target, the
  // same output size and the same number of items. Profiling repaints everything to time each
  // node.
  bool full = !retained_ || profileItems || w != prevW_ || h != prevH_ || prev_.size() != cur_.size();
  std::vector<SDL_Rect> dirty;
  if (!full) {
    for (size_t i = 0; i < cur_.size() && !full; ++i) {
      if (cur_[i].graphic != prev_[i].graphic) {
        full = true;  // the drawing order changed
      } else if (cur_[i].hash != prev_[i].hash) {
        // The old bounds uncover what lay beneath the item and the new ones paint it at its
        // present place. Leaving out the former would leave a trail behind moving items.
        dirty.push_back(prev_[i].bounds);
        dirty.push_back(cur_[i].bounds);
      }
    }
  }
  prevW_ = w;
  prevH_ = h;
  bool drew = true;
  if (full) {
    ++redraws_.full;
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);  // the letterbox bars
    DrawItems(design, profileItems);
  } else {
    for (auto& r : dirty) {
      SDL_Rect c;
      // The intersection goes into a separate rectangle and replaces the original; those entirely
      // outside become empty and are removed next.
      r = SDL_IntersectRect(&r, &design, &c) ? c : SDL_Rect{0, 0, 0, 0};
    }
    std::erase_if(dirty, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    MergeRects(dirty, 6);
    if (dirty.empty()) {
      ++redraws_.skipped;
      drew = false;
    } else {
      ++redraws_.partial;
      for (auto& r : dirty) DrawItems(r, false);
    }
  }
  // A notch hides the top rows of the output.
  if (int notch = std::min(Screen::NotchPixels(), h); notch > 0 && drew) {
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_Rect band{0, 0, w, notch};
    SDL_RenderFillRect(r_, &band);
  }
  // This frame's signatures become the reference for the next one, and the old vector's memory is
  // reused.
  std::swap(prev_, cur_);
  if (profileItems && frame_ % 300 == 0) {
    std::vector<std::pair<double, std::string>> top;
    for (auto& [k, v] : itemCost_) top.push_back({v, k});
    // Sorting through reverse iterators puts the largest cost first. The sums cover 300 frames, so
    // 0.6 seconds in total is printed as 2 ms a frame.
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 12; ++i) Log::Info("  {:.3f} ms  {}", top[i].first * 1000 / 300, top[i].second);
    itemCost_.clear();
  }
  SDL_RenderSetClipRect(r_, nullptr);
  Evict();
  return drew;
}

void SdlDraw::RenderFrame(World& world) {
  Uint64 t0 = SDL_GetPerformanceCounter();
  bool drew = Draw(world);
  Uint64 t1 = SDL_GetPerformanceCounter();
  // An unchanged frame is not presented; the window goes on showing the last one.
  if (present_ && drew) SDL_RenderPresent(r_);
  Uint64 t2 = SDL_GetPerformanceCounter();
  ++frames_;
  stats_.draw += static_cast<double>(t1 - t0) / SDL_GetPerformanceFrequency();
  stats_.present += static_cast<double>(t2 - t1) / SDL_GetPerformanceFrequency();
  stats_.items += items_.size();
  if (++stats_.frames == 300) {
    if (std::getenv("EGGLINE_FRAME_STATS"))
      Log::Info("Render: {:.2f} ms drawing, {:.2f} ms presenting, {} items a frame (mean of 300 frames); "
                "redraws: {} full, {} partial, {} skipped",
                stats_.draw * 1000 / 300, stats_.present * 1000 / 300, stats_.items / 300, redraws_.full,
                redraws_.partial, redraws_.skipped);
    // Only the timings start again. The redraw counters are not reset here, so the logged counts
    // keep running.
    stats_ = {};
  }
}

bool SdlDraw::Screenshot(World& world, const std::string& file, std::string* error) {
  if (surface_) {
    // The saved picture is painted completely instead of relying on what earlier frames left in
    // the surface.
    ForceFullRedraw();
    Draw(world);
    SDL_RenderFlush(r_);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    bool ok = WritePng(file, surface_->w, surface_->h, static_cast<const unsigned char*>(surface_->pixels),
                       surface_->pitch, error);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return ok;
  }
  // A window renderer has no surface to read, so a second, offscreen renderer of the output's size
  // draws the world again. It is kept for later shots. It does have a surface, so the call below
  // takes the branch above and goes no deeper.
  if (!shot_) {
    int w = 540, h = 960;
    SDL_GetRendererOutputSize(r_, &w, &h);
    auto r = MakeOffscreenRenderer(w, h, error);
    if (!r) return false;
    // The cast holds because MakeOffscreenRenderer creates an SdlDraw; ownership moves from one
    // smart pointer to the other.
    shot_.reset(static_cast<SdlDraw*>(r.release()));
  }
  return shot_->Screenshot(world, file, error);
}

bool ReadOffscreenPixels(Renderer& renderer, std::vector<unsigned char>& rgba, int& width, int& height) {
  auto* d = dynamic_cast<SdlDraw*>(&renderer);
  if (!d || !d->surface()) return false;
  SDL_Surface* s = d->surface();
  // SDL may still hold drawing commands back, and the surface is complete only after they are
  // flushed.
  SDL_RenderFlush(d->sdlRenderer());
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  width = s->w;
  height = s->h;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  // Copies row by row, as the surface's pitch may exceed width * 4, while the result is packed
  // without gaps.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * width * 4], static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(width) * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}

std::unique_ptr<Renderer> MakeOffscreenRenderer(int width, int height, std::string* error) {
  std::string fontError;
  // A missing font is only a warning: DrawText then draws nothing, and images still appear.
  if (!FontsLoaded() && !LoadFonts(&fontError)) Log::Warn("No font for text: {}", fontError);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = std::string("cannot create a surface: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    if (error) *error = std::string("cannot create a software renderer: ") + SDL_GetError();
    // Until SdlDraw takes over, the surface belongs to this function and has to be freed on
    // failure. The final true hands both it and the renderer to the new object.
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::make_unique<SdlDraw>(r, s, true);
}

}  // namespace engine::sdl
