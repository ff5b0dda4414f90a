/*
 * Adapts nodes to the window, their parent or a picture by changing localScale or sizeDelta. The
 * scale and height rules are static functions of plain sizes, which Refit and Start feed with
 * measured ones. GameAreaFixScreen measures its parent and watches it in Update, while
 * BonusAreaFixScreen and ViewportFitter measure screen pixels when they are called.
 */
#include "fx/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "engine/scheduler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/world.h"

namespace {
engine::Vec2 ScreenPixels() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
}  // namespace

// A parent 1500 high and 1000 wide has ratio 1.5 and gets about 0.84; from 1.7777778 upwards the
// scale stays 1.
float GameAreaFixScreen::ScaleFor(float height, float width) {
  if (width <= 0) return 1;
  float r = height / width;
  return r < kDesignAspect ? r / kDesignAspect : 1.f;
}

void GameAreaFixScreen::Refit() {
  engine::Node* parent = node()->parent();
  if (!parent) return;
  engine::Vec2 size = parent->rect().Size();
  fittedFor_ = size;
  float s = ScaleFor(size.y, size.x);
  node()->rect().localScale = {s, s};
}

void GameAreaFixScreen::Update(float) {
  engine::Node* parent = node()->parent();
  if (!parent) return;
  engine::Vec2 size = parent->rect().Size();
  if (std::fabs(size.x - fittedFor_.x) > 0.5f || std::fabs(size.y - fittedFor_.y) > 0.5f) Refit();
}

float BonusAreaFixScreen::ScaleFor(float height, float width) {
  if (width <= 0) return 1;
  float r = height / width;
  // The growth is linear over the next third of ratio: at 2.0 it is 1 + 0.4 * 0.667, about 1.27.
  if (r > kDesignAspect) return 1 + 0.4f * std::clamp((r - kDesignAspect) / 0.33333337f, 0.f, 1.f);
  return r / kDesignAspect;
}

void BonusAreaFixScreen::Refit() {
  engine::Vec2 px = ScreenPixels();
  float s = std::min(ScaleFor(px.y, px.x), maxScale);
  node()->rect().localScale = {s, s};
}

float ViewportFitter::ExtraHeight(float width, float height, float baseWidth, float baseHeight) {
  if (width <= 0) return 0;
  // On 1080 x 2400 the base width scales to a height of 2400, so 480 is added to a base of 1920.
  return std::max(0.f, baseWidth * height / width - baseHeight);
}

void ViewportFitter::Start() {
  // The height is added with +=, so a second run would add it again.
  if (fitted_) return;
  fitted_ = true;
  engine::Vec2 px = ScreenPixels();
  node()->rect().sizeDelta.y += ExtraHeight(px.x, px.y, BaseWidth, BaseHeight);
  base_ = node()->rect().sizeDelta.y;
  extended_ = base_ + 100;
}

void ViewportFitter::ChangeHeight(bool extended) {
  // Until Start has run, base_ and extended_ are still 0.
  if (!fitted_) Start();
  node()->rect().sizeDelta.y = extended ? extended_ : base_;
}

void LayoutRefreshAutoSize::RefreshNow() {
  // At the end of the frame: every component of the frame has placed its
  // children by then.
  world()->scheduler().Delay(this, 0, [this] {
    if (auto* group = node()->GetComponent<engine::LayoutGroup>()) {
      group->SetEnabled(false);
      group->SetEnabled(true);
      group->SetLayout();
      ++refreshes;
    }
  });
}

void IconFixible::Refit() {
  engine::Image* icon = ImageIcon;
  if (!icon)
    if (engine::Node* n = node()->Find("Icon")) icon = n->GetComponent<engine::Image>();
  if (!icon) return;
  // Native size must come first, since sizeDelta is read as the picture's size just below.
  icon->SetNativeSize();
  engine::Vec2 pic = icon->node()->rect().sizeDelta;
  engine::Vec2 frame = node()->rect().Size();
  // Guards the divisions. A 200 x 100 frame is relatively wider than a 100 x 100 picture, so the
  // height decides and the scale is 1.
  if (pic.x > 0 && pic.y > 0 && frame.x > 0 && frame.y > 0) {
    // By height when the frame is relatively wider than the picture.
    float s = frame.x / frame.y > pic.x / pic.y ? frame.y / pic.y : frame.x / pic.x;
    icon->node()->rect().localScale = {s, s};
  }
  if (done) {
    // Moved out before the call, so a callback that loads another texture can set a new one.
    auto d = std::move(done);
    done = nullptr;
    d();
  }
}

void IconFixible::LoadTexture(const std::string& path, std::function<void()> onDone) {
  engine::Image* icon = ImageIcon;
  if (!icon)
    if (engine::Node* n = node()->Find("Icon")) icon = n->GetComponent<engine::Image>();
  if (!icon) return;
  icon->sprite = FBehaviour::LoadTexture(path);
  done = std::move(onDone);
  Refit();
}
