#pragma once
// Layout fitters: components that adapt the portrait 16:9 design to the
// window's shape, and small layout helpers.
//   GameAreaFixScreen  shrinks its node uniformly when the parent is
//                      relatively wider than 16:9 (height / width below 1.7777778)
//   BonusAreaFixScreen grows its node on taller screens (up to 1.4 at 21:9
//                      and beyond) and shrinks it on wider ones
//   ViewportFitter     adds the extra height of a taller screen to its node
//                      once; ChangeHeight(true) adds 100 more
//   LayoutRefreshAutoSize  re-runs its layout group at the end of the frame
//   IconFixible        sizes an icon to its picture, scaled to fit its frame
#include <functional>

#include "core/fbehaviour.h"
#include "engine/math.h"

namespace engine {
class Image;
}

inline constexpr float kDesignAspect = 1.7777778f;  // 1920 / 1080

class GameAreaFixScreen : public FBehaviour {
 public:
  void Start() override { Refit(); }
  // A window resized later (or a notch pad that changes) refits it.
  void Update(float dt) override;
  void Refit();
  // The uniform scale for a parent of `height` x `width`.
  static float ScaleFor(float height, float width);

 private:
  engine::Vec2 fittedFor_{-1, -1};
};

class BonusAreaFixScreen : public FBehaviour {
 public:
  // The most the layout around the area lets it grow (its neighbours stay
  // uncovered); no limit by default.
  float maxScale = 1e9f;
  void Start() override { Refit(); }
  // Shown again (each bonus game) after the window may have changed.
  void OnEnable() override { Refit(); }
  void Refit();
  // The uniform scale for a screen of `height` x `width` pixels.
  static float ScaleFor(float height, float width);
};

class ViewportFitter : public FBehaviour {
 public:
  float BaseWidth = 1080;
  float BaseHeight = 1920;
  void Start() override;
  void ChangeHeight(bool extended);
  // The height it adds on a screen of `width` x `height` pixels (never
  // negative: the whole design stays visible on wider screens).
  static float ExtraHeight(float width, float height, float baseWidth = 1080, float baseHeight = 1920);
  float baseHeight() const { return base_; }
  float extendedHeight() const { return extended_; }

 private:
  bool fitted_ = false;
  float base_ = 0, extended_ = 0;
};

class LayoutRefreshAutoSize : public FBehaviour {
 public:
  void OnEnable() override { RefreshNow(); }
  void RefreshNow();
  int refreshes = 0;
};

class IconFixible : public FBehaviour {
 public:
  engine::Image* ImageIcon = nullptr;  // the child "Icon" when null
  std::function<void()> done;
  void OnEnable() override { Refit(); }
  // Sizes the icon to its sprite's size, then scales it to fit this node:
  // by height when the node is relatively wider than the picture, else by
  // width. Then runs `done` (set by LoadTexture) once.
  void Refit();
  // Shows the sprite of `path` and refits; `onDone` runs after that refit.
  void LoadTexture(const std::string& path, std::function<void()> onDone = {});
};
