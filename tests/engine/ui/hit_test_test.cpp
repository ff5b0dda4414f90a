/*
 * Checks which node a pointer position hits and which handler then gets the click. The tests lay
 * out boxes around the centre of the screen, then either ask the event system for the hit or send
 * it presses, moves and keys and read counters. Order comes from the hierarchy and sorting
 * overrides, while masks, canvas groups, inactive nodes and transforms decide what can be hit at
 * all.
 */
#include "support/ui_fixture.h"

using namespace engine;

TEST_F(UiTest, TopmostInHierarchyOrderWinsAndRaycastAllListsEveryHitTopFirst) {
  // A covers x -100 to 100 and B covers -50 to 150, so x 20 lies in both and x -90 in A alone.
  Node* a = Box("A", {0, 0}, {200, 200});
  Node* b = Box("B", {50, 0}, {200, 200});
  Box("Label", {0, 0}, {50, 50}, b, /*raycast=*/false);
  auto hits = es().RaycastAll({20, 0});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node, b);
  EXPECT_EQ(hits[1].node, a);
  EXPECT_EQ(es().Raycast({-90, 0}).node, a);  // only A there
  EXPECT_EQ(es().Raycast({500, 500}).node, nullptr);
}

TEST_F(UiTest, SortingOverrideLiftsANodeAndItsChildrenAboveLaterSiblings) {
  Node* a = Box("A", {0, 0}, {200, 200});
  Node* aChild = Box("AChild", {0, 0}, {100, 100}, a);
  Node* b = Box("B", {0, 0}, {200, 200});
  EXPECT_EQ(es().Raycast({0, 0}).node, b);
  a->overrideSorting = true;
  a->sortingOrder = 5;
  // The child has no override of its own and rises with its parent, staying above it. The next
  // point, (90, 90), is outside the child's 50 units each way and so hits A.
  EXPECT_EQ(es().Raycast({0, 0}).node, aChild);
  EXPECT_EQ(es().Raycast({90, 90}).node, a);
  // A higher canvas elsewhere in the tree wins again.
  b->overrideSorting = true;
  b->sortingOrder = 10;
  EXPECT_EQ(es().Raycast({0, 0}).node, b);
  // Equal orders keep hierarchy order.
  b->sortingOrder = 5;
  EXPECT_EQ(es().Raycast({0, 0}).node, b);
}

TEST_F(UiTest, MaskClipsHitsOfItsDescendantsAndBlocksWhatIsBeneath) {
  int under = 0, inside = 0;
  MakeButton("Under", {0, 0}, {600, 600}, &under);
  Node* view = Make("View");
  view->rect().sizeDelta = {200, 200};
  view->AddComponent<Mask>()->blocksRaycasts = true;
  // The row spans y 50 to 250 and the mask y -100 to 100, so the row can be hit from y 50 to 100.
  // The three clicks at 200, 80 and -80 fall outside the mask, in both, and in the mask alone.
  auto* row = MakeButton("Row", {0, 150}, {200, 200}, &inside, view);  // half outside the mask
  es().Click({0, 200});  // inside the row, outside the mask: reaches what is under
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(under, 1);
  es().Click({0, 80});  // inside both
  EXPECT_EQ(inside, 1);
  es().Click({0, -80});  // inside the mask only: the mask blocks
  // Still 1 from the first click: the mask took this one.
  EXPECT_EQ(under, 1);
  EXPECT_EQ(es().Raycast({0, -80}).node, view);
  (void)row;
}

TEST_F(UiTest, DialogDimmerCoversButtonsUntilItsGroupStopsBlocking) {
  int clicks = 0;
  auto* button = MakeButton("Spin", {0, -600}, {300, 150}, &clicks);
  Node* dialog = Box("Dialog", {0, 0}, {1080, 1920});
  dialog->overrideSorting = true;
  dialog->sortingOrder = 50;
  es().Click(Centre(button->node()));
  EXPECT_EQ(clicks, 0);
  auto* group = dialog->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  es().Click(Centre(button->node()));
  EXPECT_EQ(clicks, 1);
  // The group is set to block again, so the third click gets through because the dialog is
  // inactive.
  dialog->SetActive(false);
  group->blocksRaycasts = true;
  es().Click(Centre(button->node()));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, RotatedAndScaledRectsAreHitWhereTheyAreDrawn) {
  Node* n = Box("Bar", {0, 0}, {400, 40});
  // Turned, the 400 by 40 bar covers x -20 to 20 and y -200 to 200. Later, unturned at half width,
  // it covers x -100 to 100, so 150 misses and 90 hits.
  n->rect().rotationZ = 90;  // now a vertical bar
  EXPECT_EQ(es().Raycast({0, 150}).node, n);
  EXPECT_EQ(es().Raycast({150, 0}).node, nullptr);
  n->rect().rotationZ = 0;
  n->rect().localScale = {0.5f, 1};
  EXPECT_EQ(es().Raycast({150, 0}).node, nullptr);
  EXPECT_EQ(es().Raycast({90, 0}).node, n);
}

namespace {
// Takes clicks without being a Button, and also serves as the owner of listeners and key hooks
// below.
struct PassThrough : Component, IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};
}  // namespace

TEST_F(UiTest, PressAndReleaseMustHitTheSameHandlerAndDragsCancelTheClick) {
  int a = 0, b = 0;
  MakeButton("A", {-200, 0}, {200, 200}, &a);
  MakeButton("B", {200, 0}, {200, 200}, &b);
  es().PointerDown({-200, 0});
  es().PointerUp({200, 0});
  EXPECT_EQ(a + b, 0);
  // Inside a scroll view a drag goes to the view and the press makes no click.
  Node* view = Box("View", {0, -500}, {400, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  Node* content = Make("Content", view);
  // The content is three times as high as the view, which leaves it room to scroll.
  content->rect().sizeDelta = {400, 1200};
  scroll->content = content;
  int row = 0;
  MakeButton("Row", {0, 0}, {300, 100}, &row, content);
  Vec2 at = Centre(content->FindPath("Row"));
  es().PointerDown(at);
  es().PointerMove(at + Vec2{0, 60});
  EXPECT_TRUE(scroll->isDragging());
  es().PointerUp(at + Vec2{0, 60});
  EXPECT_EQ(row, 0);
  // The centre is worked out again, since the drag may have moved the content. A press without a
  // move must click as usual.
  es().Click(Centre(content->FindPath("Row")));
  EXPECT_EQ(row, 1);
  // Plain components can take clicks too.
  auto* plain = Box("Plain", {400, 700}, {100, 100})->AddComponent<PassThrough>();
  es().Click({400, 700});
  EXPECT_EQ(plain->clicks, 1);
}

TEST_F(UiTest, PointerListenersSeeEveryPressAndDieWithTheirOwner) {
  Node* owner = Make("Owner");
  auto* comp = owner->AddComponent<PassThrough>();
  int downs = 0;
  es().AddPointerDownListener(comp, [&](const PointerEventData&) { ++downs; });
  es().Click({300, 300});  // nothing there: still seen
  EXPECT_EQ(downs, 1);
  // The listener is tied to the component, so destroying its node must remove it; otherwise the
  // next click would count 2.
  world.DestroyImmediate(owner);
  es().Click({300, 300});
  EXPECT_EQ(downs, 1);
}

TEST_F(UiTest, KeyHooksRunForTheirKeyUnlessAnInputFieldTakesIt) {
  Node* owner = Make("Spin");
  auto* comp = owner->AddComponent<PassThrough>();
  int spins = 0;
  es().AddKeyHook(Key::Space, comp, [&] { ++spins; });
  es().KeyDown(Key::Space);
  es().KeyDown(Key::Enter);
  EXPECT_EQ(spins, 1);
  Node* fieldNode = Box("Field", {0, 0}, {400, 80});
  auto* field = fieldNode->AddComponent<InputField>();
  // The click gives the field the focus, and from then on Space is text for it and the hook must
  // not run.
  es().Click({0, 0});
  ASSERT_TRUE(field->isFocused());
  es().KeyDown(Key::Space);
  EXPECT_EQ(spins, 1);
}
