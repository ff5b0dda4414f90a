// Screen fitters, the pager and the decorations, on small fixtures.
#include <gtest/gtest.h>

#include "dialogs/decor_effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "fx/decorations.h"
#include "fx/page_view.h"
#include "fx/screen_fit.h"
#include "support/world_fixture.h"

namespace {

// The helpers differ in argument order: the two ScaleFor functions take the height first,
// ExtraHeight takes the width first.
TEST(Fitters, TheShapesOfTheEdgeCases) {
  // 1080 x 2340 (ratio 2.1667): the bonus area grows by 1.4, a fitted
  // viewport gains 420 units.
  EXPECT_NEAR(BonusAreaFixScreen::ScaleFor(2340, 1080), 1.4f, 1e-4);
  // At a width of 1080 the design height is 1920, and 2340 - 1920 = 420. The 1200 x 1600 screen
  // below comes to 1440 at that width, 480 short, and the result stays at 0 instead of going
  // negative.
  EXPECT_NEAR(ViewportFitter::ExtraHeight(1080, 2340), 420.f, 1e-3);
  // 4:3: the game area shrinks to 0.75 / 1.7777778.
  EXPECT_NEAR(GameAreaFixScreen::ScaleFor(3, 4), 0.75f / 1.7777778f, 1e-4);
  EXPECT_FLOAT_EQ(GameAreaFixScreen::ScaleFor(1920, 1080), 1.f);
  // A wider screen never takes height away: the whole design stays visible.
  EXPECT_FLOAT_EQ(ViewportFitter::ExtraHeight(1200, 1600), 0.f);
  EXPECT_EQ(ScrollViewRemain::DotFor(0.5f, 5), 2) << "five dots at 0.5: the third";
  EXPECT_EQ(ScrollViewRemain::DotFor(0.f, 5), 0);
  // The far end must give the last index, 4, because 5 would be past the last dot.
  EXPECT_EQ(ScrollViewRemain::DotFor(1.f, 5), 4);
}

class PagerTest : public WorldTest {
 protected:
  // Four pages of 400 make a content 1600 wide in a view of 400. The scroll range is therefore
  // 1200, and one page is 400 / 1200 = 1/3 of the normalized position. There is one dot for each
  // page, and the step at the end lets the components start before a test uses them.
  PagerTest() {
    view = Make("Scroll View");
    view->rect().sizeDelta = {400, 200};
    content = Make("Content", view);
    content->rect().sizeDelta = {1600, 200};
    for (int i = 0; i < 4; ++i) Make("Page", content)->rect().sizeDelta = {400, 200};
    scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    Node* dots = Make("ToggleGroup", view);
    for (int i = 0; i < 4; ++i) Make("Dot", dots)->AddComponent<engine::Toggle>();
    view->AddComponent<ScrollViewRemain>();
    pager = view->AddComponent<PageView>();
    world.Step(0.016f);
  }
  using Node = engine::Node;
  Node* view;
  Node* content;
  engine::ScrollRect* scroll;
  PageView* pager;
};

TEST_F(PagerTest, ShortDragsReturnNextWrapsAndTheDotsFollow) {
  ASSERT_EQ(pager->pages(), 4);
  EXPECT_FLOAT_EQ(pager->positions()[1], 1.f / 3);
  // Slightly forward from page 0, by less than 1/6 - 0.15: back to page 0.
  EXPECT_EQ(pager->TargetAfterDrag(0, 0.01f), 0);
  // The results fit a push of 0.15 in the drag's direction before the nearest page is taken, with
  // the midpoint at 1/6. From 0 to 0.01 gives 0.16, still page 0; to 0.2 gives 0.35, page 1. From
  // 1/3 back to 0.3 gives 0.15, page 0.
  EXPECT_EQ(pager->TargetAfterDrag(0, 0.2f), 1);
  EXPECT_EQ(pager->TargetAfterDrag(1.f / 3, 0.3f), 0) << "backwards";
  int ended = -1;
  pager->scrollEndFunc = [&](int page) { ended = page; };
  pager->Next();
  world.Advance(3);
  EXPECT_EQ(pager->index(), 1);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.f / 3, 1e-3);
  EXPECT_EQ(ended, 1) << "the end callback runs once the glide stops";
  Node* dots = view->Find("ToggleGroup");
  EXPECT_TRUE(dots->child(1)->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(dots->child(0)->GetComponent<engine::Toggle>()->isOn());
  // The index changes at once and does not wait for the glide, so two calls in a row go from 1 to
  // 0 and then to 3.
  pager->Previous();
  pager->Previous();
  EXPECT_EQ(pager->index(), 3) << "previous wraps from page 0 to the last";
}

TEST_F(PagerTest, ANestedViewHandsItsDragsToTheParent) {
  Node* inner = Make("Inner", content->child(0));
  auto* imbed = inner->AddComponent<ScrollImbedCtrl>();
  imbed->parentScroll = scroll;
  imbed->parentPageView = pager;
  engine::PointerEventData e;
  e.position = {0, 0};
  e.pressPosition = {0, 0};
  imbed->OnBeginDrag(e);
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_TRUE(pager->dragging());
  // Dragging left by 150 moves the view forward by 150 / 1200 = 0.125. That is less than half a
  // page, yet enough to turn it.
  e.position = {-150, 0};
  e.delta = {-150, 0};
  imbed->OnDrag(e);
  imbed->OnEndDrag(e);
  EXPECT_FALSE(pager->dragging());
  // The page is chosen when the drag ends, but the view needs time to glide there before its
  // position can be compared.
  world.Advance(3);
  EXPECT_GT(pager->index(), 0) << "a drag forward turns the page";
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), pager->positions()[static_cast<size_t>(pager->index())], 1e-3)
      << "and the view settles on that page";
}

class DecorTest : public WorldTest {};

TEST_F(DecorTest, EffectsStartAndColoursAndOutlinesApply) {
  engine::Node* n = Make("Icon");
  n->rect().sizeDelta = {100, 100};
  auto* img = n->AddComponent<engine::Image>();
  img->color = {1, 0, 0, 1};
  auto* hsv = n->AddComponent<HSVAniScript>();
  hsv->Hue = 120;
  n->AddComponent<Rotate360>()->Time = 1;
  auto* breath = n->AddComponent<Breath>();
  breath->delayTime = 0.5f;
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_NEAR(img->color.g, 1, 1e-3) << "red turned by 120 degrees is green";
  EXPECT_NEAR(img->color.r, 0, 1e-3);
  // A quarter of a second at one turn a second is 90 degrees. The tolerance of 10 leaves room for
  // a start-up frame of 0.016 s, which adds about 6.
  world.Advance(0.25);
  EXPECT_NEAR(n->rect().rotationZ, 90, 10) << "a turn a second";
  EXPECT_FALSE(breath->tween.IsActive()) << "the pulse waits for its delay";
  // The first check came about 0.28 s in, before the delay of 0.5 s; this brings the total to
  // about 0.78 s.
  world.Advance(0.5);
  EXPECT_TRUE(breath->tween.IsActive());

  engine::Node* label = Make("Label");
  auto* text = label->AddComponent<engine::Text>();
  auto* outline = label->AddComponent<TmpOutLineSetter>();
  outline->OutLineWidth = 5;
  outline->Color = {0, 0, 1, 1};
  // The fields set above take effect when the component runs in this step, whereas SetOutLine
  // below changes the text at once, without a frame.
  world.Step(0.016f);
  EXPECT_FLOAT_EQ(text->outlineWidth, 5);
  outline->SetOutLine(2, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(text->outlineWidth, 2);
}

TEST_F(DecorTest, FallingItemsStartAboveTheScreenAndFallBelowIt) {
  engine::Node* layer = Make("Falling");
  layer->rect().sizeDelta = {1080, 1920};
  auto* fall = layer->AddComponent<ItemFalling>();
  fall->spriteList = {"shape/coin", "shape/star", "shape/gift"};
  world.Step(0.016f);
  ASSERT_EQ(fall->items.size(), 3u);
  // Items start at least 200 above the layer's height of 1920; the 1 is slack for the frame
  // already run.
  for (engine::Node* item : fall->items) EXPECT_GE(item->rect().anchoredPosition.y, 1920 + 200 - 1);
  // Each item's fall lasts at most Duration / MinSpeed (10 s): within that
  // time every one has passed below the screen's top.
  std::vector<bool> fell(fall->items.size(), false);
  for (int i = 0; i < 20; ++i) {
    world.Advance(0.5);
    // The flag stays set once an item has been seen below the top, so one that is back above it at
    // a later sample still counts. Twenty samples of 0.5 s cover the 10 s.
    for (size_t k = 0; k < fall->items.size(); ++k) fell[k] = fell[k] || fall->items[k]->rect().anchoredPosition.y < 1920;
  }
  for (size_t k = 0; k < fell.size(); ++k) EXPECT_TRUE(fell[k]) << k;
}

TEST_F(DecorTest, AnIconFitsItsFrameAndTheCallbackRunsAfterTheRefit) {
  engine::Node* frame = Make("Frame");
  frame->rect().sizeDelta = {200, 100};
  engine::Node* icon = Make("Icon", frame);
  icon->AddComponent<engine::Image>()->sprite = "shape/coin";
  auto* fit = frame->AddComponent<IconFixible>();
  int done = 0;
  fit->LoadTexture("shape/coin", [&] { ++done; });
  // No frame is run in between, so the callback must have been called inside LoadTexture.
  EXPECT_EQ(done, 1);
  engine::Vec2 pic = icon->rect().sizeDelta;
  float s = icon->rect().localScale.x;
  // The size on screen is the picture's own height times its scale, and it must equal the frame's
  // height of 100. A picture 64 high, for instance, would need a scale of 1.5625.
  EXPECT_NEAR(pic.y * s, 100, 1e-3) << "the frame is wider than the picture: fitted by height";
}

}  // namespace
