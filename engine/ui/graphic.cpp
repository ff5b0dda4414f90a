/*
 * Tests points against a graphic's rectangle in its own local units, and sets an image's fill and
 * native size.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/render.h"

namespace engine {

bool Graphic::ContainsWorldPoint(Vec2 world) const {
  RectTransform& rt = transform();
  Vec2 size = rt.Size();
  // Shifts the origin from the pivot to the lower-left corner: with pivot 0.5 and width 100, local
  // x -50 becomes 0. Edges count as inside.
  Vec2 p = rt.WorldToLocal(world) + rt.pivot * size;
  return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

void Image::SetFillAmount(float v) { fillAmount = std::clamp(v, 0.f, 1.f); }

void Image::SetNativeSize() {
  if (const ProceduralSprite* s = FindProceduralSprite(sprite)) transform().sizeDelta = s->nativeSize;
}

}  // namespace engine
