/*
 * Drives decorative elements through DialogEffect and the world's tweens, scheduler and timers.
 * The simple effects fill a Param and start one tween on their own node, while ItemFalling first
 * builds and places its items and then gives each an endless fall. Carousel works from a repeating
 * timer that it deletes itself, and each advance chains pop-out, sprite swap and pop-in through
 * the end callback. FixFullScreen puts its work off through the scheduler, since sizes are not
 * final in Start.
 */
#include "dialogs/decor_effects.h"

#include "core/timer_manager.h"
#include "core/utils.h"
#include "dialogs/ui_presenter.h"
#include "dialogs/dialog_effect.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/world.h"

void Breath::Start() {
  auto run = [this] {
    DialogEffect::Param p;
    p.time = Time;
    p.scaleGain = BreathScaleGain;
    tween = DialogEffect::Breath(node(), p);
  };
  // A zero delay calls run directly, so tween is set when Start returns; otherwise it stays empty
  // until the delay is over.
  if (delayTime != 0)
    world()->scheduler().Delay(this, delayTime, run);
  else
    run();
}

// With the default Time of 2 the burst waits 0.5 s and grows for 1 s, because Explosion uses only
// half of the time for growth.
void Explosion::OnEnable() {
  DialogEffect::Param p;
  p.time = Time;
  DialogEffect::Explosion(node(), p);
}

void Rotate360::Start() {
  DialogEffect::Param p;
  p.time = Time;
  DialogEffect::Rotate360(node(), p);
}

void ItemFalling::Start() {
  size_t n = spriteList.size();
  if (n == 0) return;
  // The parent's size stands for the screen (the element fills it).
  engine::Vec2 screen = node()->rect().Size();
  // One missing dimension replaces both, so that width and height come from the same source.
  if (screen.x <= 0 || screen.y <= 0) screen = {engine::Screen::kDesignWidth, engine::Screen::kDesignHeight};
  for (size_t j = 0; j < n; ++j) {
    engine::Node* item = nullptr;
    if (!itemFalling.empty()) item = engine::Resources::Instantiate(*world(), itemFalling, node());
    if (!item) {
      item = world()->CreateNode("Item", node());
      item->rect().sizeDelta = {spriteWidth, spriteWidth};
      auto* img = item->AddComponent<engine::Image>();
      img->raycastTarget = false;
    }
    if (auto* img = item->GetComponent<engine::Image>()) img->sprite = spriteList[j];
    float w = item->rect().sizeDelta.x > 0 ? item->rect().sizeDelta.x : spriteWidth;
    item->rect().anchorMin = item->rect().anchorMax = {0, 0};
    // Spreads the items evenly from the left. For a 1080 wide screen, four items 120 wide and
    // SpaceRate 1.2, the step is (1080 - 144) / 4 = 234, giving x = 120, 354, 588 and 822.
    item->rect().anchoredPosition = {(screen.x - w * SpaceRate) / static_cast<float>(n) * static_cast<float>(j) + w,
                                     screen.y + HeightSpaceDis};
    items.push_back(item);
  }
  for (engine::Node* item : items) {
    float s = Utils::CosmeticRange(MinSpeed, MaxSpeed);
    // Staggered starts: each item waits above the screen a while.
    item->rect().anchoredPosition.y += static_cast<float>(Utils::CosmeticRange(1, static_cast<int>(Duration))) * HeightSpaceDis;
    // A higher speed shortens the fall: with the defaults, speeds of 0.5 to 1 give 10 down to 5
    // seconds. The floor of 0.01 keeps a zero or negative speed from producing an infinite or
    // negative time.
    Fall(item, Duration / std::max(0.01f, s));
  }
}

void ItemFalling::Fall(engine::Node* item, float seconds) {
  // The time does not depend on the start height, so an item that was staggered higher covers more
  // distance in its seconds.
  world()->tweens().MoveY(item, -HeightSpaceDis, seconds).SetEase(engine::Ease::InQuad).SetLoops(-1);
}

engine::Node* Carousel::image() { return node()->Find("CarouselImage"); }

void Carousel::Start() {
  if (engine::Node* img = image())
    if (auto* i = img->GetComponent<engine::Image>(); i && !spritesList.empty()) i->sprite = spritesList[0];
  engine::Ref<Carousel> self(this);
  // The timer is held by TimerManager rather than by this node, hence the Ref check in the
  // callback and the deletion in OnDestroy.
  timer_ = TimerManager::Instance().CallActionDelta(
      [self] {
        if (self) self->Advance();
      },
      kPeriod, 0);
}

void Carousel::OnDestroy() {
  if (timer_) TimerManager::Instance().DeleteTimer(timer_);
  timer_ = 0;
}

// Pop-out and pop-in take 0.3 s each, so a change started by the timer is over long before the
// next tick at 4 s.
void Carousel::Advance() {
  engine::Node* img = image();
  if (!img || spritesList.empty()) return;
  engine::Ref<Carousel> self(this);
  DialogEffect::Param out;
  out.time = 0.3f;
  out.endFunc = [self](const std::any&) {
    if (!self) return;
    // Wraps at the end of the list: three sprites give 0, 1, 2, 0. The swap happens at scale 0,
    // where it cannot be seen.
    self->index_ = (self->index_ + 1) % static_cast<int>(self->spritesList.size());
    engine::Node* im = self->image();
    if (!im) return;
    if (auto* i = im->GetComponent<engine::Image>()) i->sprite = self->spritesList[static_cast<size_t>(self->index_)];
    DialogEffect::Param in;
    in.time = 0.3f;
    DialogEffect::ScaleShow(im, in);
  };
  DialogEffect::ScaleHide(img, out);
}

void FixFullScreen::Start() {
  engine::Ref<FixFullScreen> self(this);
  // One frame later the presenter and the reference have their laid-out sizes.
  world()->scheduler().Delay(this, 0, [self] {
    if (self) self->Fix();
  });
}

void FixFullScreen::Fix() {
  UIPresenter* presenter = uiPresenter();
  engine::Vec2 area = presenter ? presenter->node()->rect().Size()
                                : engine::Vec2{engine::Screen::kDesignWidth, engine::Screen::kDesignHeight};
  node()->rect().sizeDelta = area;
  if (referenceObj) {
    engine::Vec2 at = referenceObj->rect().WorldPosition();
    // The reference may sit under another parent, so its height goes through world space into this
    // parent's space. Only y is taken; x stays as it was.
    if (engine::Node* parent = node()->parent()) at = parent->rect().WorldToLocal(at);
    node()->rect().anchoredPosition.y = at.y;
  }
  // Set before the callback, so code run from onFixed already sees fixed() as true.
  fixed_ = true;
  if (onFixed) onFixed();
}
