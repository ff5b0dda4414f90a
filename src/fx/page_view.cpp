/*
 * Keeps a list of page positions spread evenly over the scroll range 0 to 1 and moves the scroll
 * view towards one of them. Buttons and finished drags both go through GoTo, which only sets the
 * goal; Update does the moving and reports the arrival. Drags are noticed by polling the scroll
 * view or reported directly by a nested view. The dots follow the scroll view's change event, and
 * the unrolling list is moved by a tween.
 */
#include "fx/page_view.h"

#include <cmath>

#include "audio/audio_helper.h"
#include "engine/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"

namespace {
void PlayButton() {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::BUTTON);
}
}  // namespace

engine::ScrollRect* PageView::scroll() { return node()->GetComponent<engine::ScrollRect>(); }

// With 6 items and 2 per page there are 3 pages, at 0, 0.5 and 1. An empty container still counts
// as one page at 0, which also avoids dividing by zero.
void PageView::Build() {
  positions_.clear();
  int items = listItem ? static_cast<int>(listItem->childCount()) : 0;
  int pages = std::max(1, items / std::max(1, pageCount));
  int last = pages - 1;
  for (int i = 0; i <= last; ++i) positions_.push_back(last == 0 ? 0.f : static_cast<float>(i) / last);
}

void PageView::OnCreated() {
  if (!listItem)
    if (auto* s = scroll()) listItem = s->content.get();
  Build();
  engine::Ref<PageView> self(this);
  if (nextPage) nextPage->onClick.AddListener([self] {
      if (self) self->Next();
    });
  if (prePage) prePage->onClick.AddListener([self] {
      if (self) self->Previous();
    });
}

// Counts again, since items may have been added after OnCreated.
void PageView::Start() { Build(); }

void PageView::Update(float dt) {
  engine::ScrollRect* s = scroll();
  if (!s) return;
  // A nested view may already have reported this drag; checking dragging_ keeps the start position
  // from being overwritten.
  if (s->isDragging() && !dragging_) OnBeginDrag();
  if (!s->isDragging() && dragging_ && sawDrag_) OnEndDrag();
  if (dragging_) return;
  float x = s->horizontalNormalizedPosition();
  // Covers a share of the remaining way each frame: at speed 5 and dt 0.02 that is 10%, so 0 moves
  // to 0.05 on the way to 0.5. The cap at 1 prevents a long frame from overshooting.
  float next = x + (target_ - x) * std::min(1.f, dt * normalSpeed);
  if (std::fabs(target_ - next) <= 0.00001f) next = target_;
  if (std::fabs(next - x) > 0.00001f) {
    s->StopMovement();
    s->SetHorizontalNormalizedPosition(next);
  } else if (moving_) {
    // Cleared before the callback, so it runs once per GoTo and may itself call GoTo to start
    // another move.
    moving_ = false;
    if (scrollEndFunc) scrollEndFunc(index_);
  }
}

void PageView::OnBeginDrag() {
  dragging_ = true;
  sawDrag_ = true;
  if (auto* s = scroll()) dragStart_ = s->horizontalNormalizedPosition();
}

int PageView::TargetAfterDrag(float start, float current) const {
  if (positions_.empty()) return 0;
  // The end point is pushed further in the drag direction before the nearest page is chosen. With
  // pages at 0, 0.5 and 1, a drag from 0 to 0.15 counts as 0.3, which is closer to 0.5, so the
  // page turns. On a tie the lower page wins.
  float end = current > start ? current + sensitivity : current - sensitivity;
  int best = 0;
  for (size_t i = 1; i < positions_.size(); ++i)
    if (std::fabs(positions_[i] - end) < std::fabs(positions_[best] - end)) best = static_cast<int>(i);
  return best;
}

void PageView::OnEndDrag() {
  dragging_ = false;
  sawDrag_ = false;
  engine::ScrollRect* s = scroll();
  float x = s ? s->horizontalNormalizedPosition() : 0;
  GoTo(TargetAfterDrag(dragStart_, x));
}

void PageView::GoTo(int index) {
  if (positions_.empty()) return;
  index_ = std::clamp(index, 0, pages() - 1);
  target_ = positions_[static_cast<size_t>(index_)];
  moving_ = true;
}

void PageView::Next() {
  PlayButton();
  // Wraps around: with 3 pages, index 2 is followed by 0.
  GoTo(index_ + 1 >= pages() ? 0 : index_ + 1);
}

void PageView::Previous() {
  PlayButton();
  GoTo(index_ - 1 < 0 ? pages() - 1 : index_ - 1);
}

// With 4 dots and x = 0.6, the limits 0.25 and 0.5 are passed and 0.75 holds, giving dot 2. Values
// below 0 give the first dot and values above 1 the last.
int ScrollViewRemain::DotFor(float x, int dots) {
  for (int i = 0; i < dots; ++i)
    if (x <= static_cast<float>(i + 1) / static_cast<float>(dots)) return i;
  return dots - 1;
}

void ScrollViewRemain::Start() {
  if (auto* s = node()->GetComponent<engine::ScrollRect>()) {
    engine::Ref<ScrollViewRemain> self(this);
    s->onValueChanged.AddListener([self](engine::Vec2 p) {
      if (self) self->Show(p.x);
    });
    Show(s->horizontalNormalizedPosition());
  }
}

void ScrollViewRemain::Show(float x) {
  engine::Node* group = node()->Find("ToggleGroup");
  if (!group) return;
  int n = static_cast<int>(group->childCount());
  if (n == 0) return;
  int on = DotFor(x, n);
  // Set without notifying, so moving the dots does not trigger listeners on the toggles.
  for (int i = 0; i < n; ++i)
    if (auto* t = group->child(static_cast<size_t>(i))->GetComponent<engine::Toggle>())
      t->SetIsOnWithoutNotify(i == on);
}

engine::ScrollRect* ScrollImbedCtrl::own() {
  engine::ScrollRect* s = ownScroll ? ownScroll : node()->GetComponent<engine::ScrollRect>();
  // Null when both are the same view; otherwise the parent would receive every drag event twice.
  return s == parentScroll ? nullptr : s;
}

void ScrollImbedCtrl::OnBeginDrag(engine::PointerEventData& e) {
  if (engine::ScrollRect* s = own()) s->OnBeginDrag(e);
  if (parentScroll) parentScroll->OnBeginDrag(e);
  if (parentPageView) parentPageView->OnBeginDrag();
}

void ScrollImbedCtrl::OnDrag(engine::PointerEventData& e) {
  if (engine::ScrollRect* s = own()) s->OnDrag(e);
  if (parentScroll) parentScroll->OnDrag(e);
}

void ScrollImbedCtrl::OnEndDrag(engine::PointerEventData& e) {
  if (engine::ScrollRect* s = own()) s->OnEndDrag(e);
  if (parentScroll) parentScroll->OnEndDrag(e);
  // The parent scroll must have ended its drag as well, or the pager's next Update would see it
  // still dragging and begin a new drag.
  if (parentPageView) parentPageView->OnEndDrag();
}

engine::Node* UnrollScroll::list() { return node()->Find("Scroll View"); }

void UnrollScroll::OnEnable() {
  engine::Node* l = list();
  if (!l) return;
  float h = node()->rect().Size().y;
  l->rect().anchoredPosition.y = h;
  world()->tweens().MoveY(l, 0, unrollTime).SetEase(engine::Ease::OutQuad);
}

void UnrollScroll::OnDisable() {
  engine::Node* l = list();
  if (!l) return;
  // Stops an unfinished unroll, which would otherwise go on moving the list after it is set back
  // to its starting offset.
  world()->tweens().KillTarget(l);
  l->rect().anchoredPosition.y = node()->rect().Size().y;
}
