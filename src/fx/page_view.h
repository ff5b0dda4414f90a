#pragma once
// Scrolling helpers:
//   PageView          a horizontal pager over a scroll view: it glides to the
//                     nearest page after a drag (a short drag forward of more
//                     than `sensitivity` turns the page), and has next and
//                     previous buttons that wrap around
//   ScrollViewRemain  page dots: with n dots, dot i is on for the first i
//                     with x <= (i + 1) / n
//   ScrollImbedCtrl   a scroll view inside another one hands its drags to the
//                     parent scroll view and its pager (and still scrolls
//                     along its own axis); add it before the nested ScrollRect
//                     so the drags reach it first
//   UnrollScroll      when shown, its list unrolls from below over unrollTime
#include <functional>
#include <vector>

#include "core/fbehaviour.h"
#include "engine/ui/event_system.h"

namespace engine {
class ScrollRect;
class Button;
}  // namespace engine

// On the scroll view's node; it watches the scroll view's drags.
class PageView : public FBehaviour {
 public:
  engine::Node* listItem = nullptr;  // the page container (its children are the items)
  engine::Button* nextPage = nullptr;
  engine::Button* prePage = nullptr;
  int pageCount = 1;  // items per page
  float normalSpeed = 5;
  float sensitivity = 0.15f;
  std::function<void(int)> scrollEndFunc;

  void OnCreated() override;
  void Start() override;
  void Update(float dt) override;
  // A drag began or ended on the scroll view (or on a nested view).
  void OnBeginDrag();
  void OnEndDrag();

  void Next();
  void Previous();
  void GoTo(int index);
  // Counts the pages again (after pages were added to the container).
  void Rebuild() { Build(); }
  int index() const { return index_; }
  int pages() const { return static_cast<int>(positions_.size()); }
  const std::vector<float>& positions() const { return positions_; }
  bool dragging() const { return dragging_; }
  // The page a drag that ends at `current` (started at `start`) settles on.
  int TargetAfterDrag(float start, float current) const;

 private:
  engine::ScrollRect* scroll();
  void Build();
  std::vector<float> positions_;
  int index_ = 0;
  float target_ = 0;
  float dragStart_ = 0;
  bool dragging_ = false;
  bool moving_ = false;
  bool sawDrag_ = false;
};

class ScrollViewRemain : public FBehaviour {
 public:
  void Start() override;
  // Turns on the dot for horizontal scroll position x.
  void Show(float x);
  static int DotFor(float x, int dots);
};

class ScrollImbedCtrl : public FBehaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  engine::ScrollRect* parentScroll = nullptr;
  PageView* parentPageView = nullptr;
  // The nested view's own scroll (it scrolls along its own axis while the
  // parent takes the other); the one on this node when left unset.
  engine::ScrollRect* ownScroll = nullptr;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  engine::ScrollRect* own();
};

class UnrollScroll : public FBehaviour {
 public:
  float unrollTime = 0.5f;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Node* list();
};
