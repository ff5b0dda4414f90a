// The dialog queue, the cache, immediate dialogs, failures, and the reward
// dialog base's callback and pulses.
#include <gmock/gmock.h>

#include "dialogs/dialog_effect.h"
#include "dialogs/f_effect.h"
#include "dialogs/ui_dialog_normal_base.h"
#include "dialogs/ui_dialog_win.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "fx/text_value_changer.h"
#include "engine/world.h"
#include "support/presentation_fixture.h"
#include "screens/scenes.h"

namespace {

// A dialog that counts its hooks.
class CountingDialog : public UIDialogNormalBase {
 public:
  // Shared by all instances, because the tests ask how many dialogs were built, not what one of
  // them did. It outlives a test, so the fixture's constructor sets it back to 0.
  static inline int created = 0;
  // Kept per instance, so a dialog reused from the cache goes on counting where it stopped.
  int shows = 0, recycles = 0;
  std::any lastParam;
  // Counts first and then hands over to the base, so the dialog still behaves like a normal one;
  // OnShow does the same.
  void OnCreated() override {
    ++created;
    UIDialogNormalBase::OnCreated();
  }
  void OnShow(const std::any& p) override {
    ++shows;
    lastParam = p;
    UIDialogNormalBase::OnShow(p);
  }
  // Only counts and does not pass the call on, unlike the two hooks above.
  void OnRecycle() override { ++recycles; }
};

// Puts the dialog component on the node it returns, which is the root the presenter gets from the
// template.
engine::Node* BuildCounting(engine::World& w, engine::Node* parent, const char* name) {
  engine::Node* n = w.CreateNode(name, parent);
  n->AddComponent<CountingDialog>();
  return n;
}

class DialogTest : public PresentationTest {
 protected:
  // Runs once for the whole suite. Templates are registered with a static call and not with a
  // world, so the factories take the world and parent as arguments and must not capture those of a
  // single test.
  static void SetUpTestSuite() {
    engine::Resources::RegisterTemplate("Test/A", [](engine::World& w, engine::Node* p) { return BuildCounting(w, p, "A"); });
    engine::Resources::RegisterTemplate("Test/B", [](engine::World& w, engine::Node* p) { return BuildCounting(w, p, "B"); });
    // A template that can be found and built but holds no dialog, which lets a test reach the
    // failure at the dialog's turn and not the one at the open call.
    engine::Resources::RegisterTemplate("Test/NoDialog",
                                        [](engine::World& w, engine::Node* p) { return w.CreateNode("Plain", p); });
    engine::Resources::RegisterTemplate("Test/Win", [](engine::World& w, engine::Node* p) {
      engine::Node* n = w.CreateNode("Win", p);
      n->AddComponent<UIDialogWin>();
      return n;
    });
    screens::RegisterTemplates();
  }
  // Runs before each test: it clears the shared creation count and subscribes the recorder, so
  // recorder->seen holds the open and close events in the order they were sent.
  DialogTest() {
    CountingDialog::created = 0;
    recorder->Listen(EventName::EV_DIALOG_OPEN);
    recorder->Listen(EventName::EV_DIALOG_CLOSE);
  }
  // Gives null if the path is not cached, if the dialog is hidden, or if it is of another class.
  // The active check is needed because a closed queued dialog stays in the cache. Immediate
  // dialogs are not cached, so this cannot find them.
  CountingDialog* Shown(const std::string& path) {
    FDialog* d = presenter->CachedDialog(path);
    return d && d->node()->activeInHierarchy() ? dynamic_cast<CountingDialog*>(d) : nullptr;
  }
};

TEST_F(DialogTest, QueueShowsOneAtATimeInOrderWithEvents) {
  // The parameter is wrapped in std::string on purpose: std::any keeps the exact type, so a bare
  // literal would be held as a character pointer and the cast to std::string below would throw.
  presenter->OpenDialog("Test/A", std::string("a"));
  EXPECT_EQ(Shown("Test/A"), nullptr) << "a queued open is shown on a later frame";
  Frame();
  ASSERT_NE(Shown("Test/A"), nullptr);
  EXPECT_TRUE(presenter->IsShowingDialog);
  EXPECT_EQ(std::any_cast<std::string>(Shown("Test/A")->lastParam), "a");

  presenter->OpenDialog("Test/B");
  // Two frames pass, so B is shown to wait for A to close and not merely for one more frame.
  Frame();
  Frame();
  EXPECT_EQ(presenter->CachedDialog("Test/B"), nullptr) << "B waits while A shows";
  EXPECT_EQ(presenter->PendingCount(), 1u);

  // Closing clears the showing flag at once, but does not itself start the next dialog: B is not
  // even created until the following frame.
  Shown("Test/A")->CloseDialog();
  EXPECT_FALSE(presenter->IsShowingDialog);
  EXPECT_EQ(presenter->CachedDialog("Test/B"), nullptr);
  Frame();
  EXPECT_NE(Shown("Test/B"), nullptr) << "B follows one frame after A closed";
  EXPECT_EQ(Shown("Test/A"), nullptr);
  // The waiting frames add no events, and B's open comes after A's close.
  EXPECT_THAT(recorder->seen, ::testing::ElementsAre("EV_DIALOG_OPEN", "EV_DIALOG_CLOSE", "EV_DIALOG_OPEN"));
  ASSERT_EQ(presenter->OpenDialogs().size(), 1u);
  EXPECT_EQ(presenter->OpenDialogs()[0].path, "Test/B");
}

// The pointer taken at the first show stays valid after the close because the presenter keeps the
// instance. The second open therefore returns the same address, with one creation, two shows and
// one recycle.
TEST_F(DialogTest, QueuedDialogIsCreatedOnceAndReused) {
  presenter->OpenDialog("Test/A");
  Frame();
  CountingDialog* first = Shown("Test/A");
  ASSERT_NE(first, nullptr);
  first->CloseDialog();
  presenter->OpenDialog("Test/A");
  Frame();
  EXPECT_EQ(Shown("Test/A"), first);
  EXPECT_EQ(CountingDialog::created, 1);
  EXPECT_EQ(first->shows, 2);
  EXPECT_EQ(first->recycles, 1);
}

// Unlike the queue test, where B was opened once A already showed and had to wait, both opens here
// come before the frame that handles them, and that single frame shows both.
TEST_F(DialogTest, TwoOpensInOneIdleFrameAreBothShown) {
  presenter->OpenDialog("Test/A");
  presenter->OpenDialog("Test/B");
  Frame();
  EXPECT_NE(Shown("Test/A"), nullptr);
  EXPECT_NE(Shown("Test/B"), nullptr);
}

// No frame passes between the immediate open and its checks, and an already showing queued dialog
// does not hold it back.
TEST_F(DialogTest, ImmediateDialogShowsAtOnceAndIsDestroyedOnClose) {
  presenter->OpenDialog("Test/A");
  Frame();
  presenter->OpenDialog("Test/B", {}, true);
  auto open = presenter->OpenDialogs();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_TRUE(open[1].immediate);
  // The list of open dialogs is the way to reach an immediate dialog, since a lookup by path
  // searches the cache and finds nothing.
  auto* b = dynamic_cast<CountingDialog*>(open[1].dialog);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->shows, 1);
  EXPECT_EQ(presenter->CachedDialog("Test/B"), nullptr) << "immediate dialogs are not cached";
  // The reference is taken before the close because the node is destroyed afterwards: the raw
  // pointer would then dangle, while the reference can still be asked whether its node lives.
  engine::Ref<engine::Node> bNode(b->node());
  b->CloseDialog();
  Frame();
  EXPECT_FALSE(bNode.alive());
  // Closing the immediate dialog must leave the flag set, as A still shows. The event list below
  // holds A's open alone, so immediate dialogs announce neither their opening nor their closing.
  EXPECT_TRUE(presenter->IsShowingDialog);
  EXPECT_THAT(recorder->seen, ::testing::ElementsAre("EV_DIALOG_OPEN"));
}

TEST_F(DialogTest, MissingTemplateFailsWithClearErrorAndQueueGoesOn) {
  engine::LogCapture logs;
  // The inner try checks that the message names the path and then throws again, so that the outer
  // macro can still check the type.
  EXPECT_THROW(
      {
        try {
          presenter->OpenDialog("Nowhere/Missing");
        } catch (const DialogError& e) {
          EXPECT_THAT(e.what(), ::testing::HasSubstr("Nowhere/Missing"));
          throw;
        }
      },
      DialogError);
  EXPECT_THROW(presenter->OpenDialog("Nowhere/Missing", {}, true), DialogError);
  // A refused open must leave nothing in the queue, or it would fail once more at its turn.
  EXPECT_EQ(presenter->PendingCount(), 0u);

  // A template without a dialog component fails at its turn; the next one still shows.
  presenter->OpenDialog("Test/NoDialog");
  presenter->OpenDialog("Test/A");
  Frame();
  // This failure comes up inside a frame, where no caller could catch it, so it is logged instead
  // of thrown and the queue moves on to Test/A.
  EXPECT_TRUE(logs.Contains("no dialog component"));
  Frame();
  EXPECT_NE(Shown("Test/A"), nullptr);
  EXPECT_TRUE(presenter->IsShowingDialog);
}

TEST_F(DialogTest, OpenDialogFromAnyScriptGoesThroughThePresenter) {
  recorder->OpenDialog("Test/A");
  Frame();
  EXPECT_NE(Shown("Test/A"), nullptr);
}

// Closing is not idempotent: the cached dialog is still there after the first close, and the
// second call sends its own EV_DIALOG_CLOSE. A listener must therefore not expect one close for
// each open.
TEST_F(DialogTest, DialogClosedTwiceIsRecycledTwice) {
  presenter->OpenDialog("Test/A");
  Frame();
  CountingDialog* a = Shown("Test/A");
  a->CloseDialog();
  a->CloseDialog();
  EXPECT_THAT(recorder->seen, ::testing::ElementsAre("EV_DIALOG_OPEN", "EV_DIALOG_CLOSE", "EV_DIALOG_CLOSE"));
}

TEST_F(DialogTest, TestDialogTemplateClosesWithItsButton) {
  presenter->OpenDialog(screens::kTestDialogPath);
  Frame();
  FDialog* d = presenter->CachedDialog(screens::kTestDialogPath);
  ASSERT_NE(d, nullptr);
  auto* close = d->node()->Find("Btn_Close")->GetComponent<engine::Button>();
  // Presses the button directly, without a click position, so the test covers the button's wiring
  // and not the layout or hit testing.
  close->Press();
  EXPECT_FALSE(d->node()->activeSelf());
  EXPECT_FALSE(presenter->IsShowingDialog);
}

TEST_F(DialogTest, RewardDialogRunsItsCallbackOnceWithoutArgument) {
  int calls = 0;
  bool empty = false;
  UIDialogWin::Param p;
  p.rewardGold = 500;
  // Records whether the argument holds a value, since the callback must be called with an empty
  // std::any.
  p.callfunc = [&](const std::any& a) {
    ++calls;
    empty = !a.has_value();
  };
  presenter->OpenDialog("Test/Win", p);
  Frame();
  auto* win = dynamic_cast<UIDialogWin*>(presenter->CachedDialog("Test/Win"));
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->mData.rewardGold, 500);
  win->CloseDialog();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(empty);
  // The ad recycle skips the callback.
  calls = 0;
  win->adRecycle();
  EXPECT_EQ(calls, 0);

  // Reopened from the cache without a param: nothing of the last open
  // remains, and closing runs no earlier callback.
  presenter->OpenDialog("Test/Win");
  Frame();
  // Asserts that the cache returned the same instance; otherwise the empty data below would prove
  // nothing about clearing the old state.
  ASSERT_EQ(presenter->CachedDialog("Test/Win"), win);
  EXPECT_EQ(win->mData.rewardGold, 0);
  EXPECT_FALSE(win->mData.callfunc);
  win->CloseDialog();
  EXPECT_EQ(calls, 0);
}

TEST_F(DialogTest, ShowScaleAnimStaggersPulsesAndEndsAfterTheLast) {
  presenter->OpenDialog("Test/Win");
  Frame();
  auto* win = dynamic_cast<UIDialogWin*>(presenter->CachedDialog("Test/Win"));
  ASSERT_NE(win, nullptr);
  std::vector<engine::Node*> items;
  for (int i = 0; i < 3; ++i) items.push_back(world.CreateNode("Item", win->node()));
  // The bare template has no items to animate, so the test supplies its own nodes.
  win->animList = items;
  bool ended = false;
  win->OnShowScaleAnim(1.2f, 0.3f, [&] { ended = true; });
  // Each item waits 0.1 + i * 0.3 s, then pulses up over ScaleTime (1 s).
  const double starts[] = {0.1, 0.4, 0.7};
  double t = 0;
  // Takes an absolute time and advances by the difference, so the targets must never go back. They
  // run 0.08, 0.35, 0.38, 0.65, 0.68 and 0.95 s, just before and well after each start.
  auto advanceTo = [&](double until) {
    world.Advance(until - t, 0.01f);
    t = until;
  };
  for (int i = 0; i < 3; ++i) {
    advanceTo(starts[i] - 0.02);
    EXPECT_NEAR(items[static_cast<size_t>(i)]->rect().localScale.x, 1.f, 1e-3f) << "item " << i << " still waits";
    advanceTo(starts[i] + 0.25);
    // A quarter of the way up to 1.2 a linear pulse would stand at 1.05; the lower bound of 1.02
    // leaves room for easing.
    EXPECT_GT(items[static_cast<size_t>(i)]->rect().localScale.x, 1.02f) << "item " << i << " pulses";
  }
  // The last item starts at 0.7 s and needs 1 s up and 1 s back, so the end is due at 2.7 s. The
  // two checks stand 0.05 s on either side of it.
  advanceTo(2.65);
  EXPECT_FALSE(ended);
  advanceTo(2.75);
  EXPECT_TRUE(ended);
}

// The same parameter block serves both effects, so the end count goes to 1 after the show and 2
// after the hide. The show must set the scale to 0 at once, before time advances, or the panel
// would flash at full size.
TEST_F(DialogTest, DialogEffectScaleShowAndHideReachTheirEnds) {
  engine::Node* n = Make("Panel");
  int ends = 0;
  DialogEffect::Param p;
  p.endFunc = [&](const std::any&) { ++ends; };
  DialogEffect::ScaleShow(n, p);
  EXPECT_EQ(n->rect().localScale.x, 0.f);
  world.Advance(0.25, 0.01f);
  EXPECT_GT(n->rect().localScale.x, 1.05f) << "overshoots towards 1.2 at half time";
  world.Advance(0.3, 0.01f);
  EXPECT_NEAR(n->rect().localScale.x, 1.f, 1e-3f);
  EXPECT_EQ(ends, 1);

  DialogEffect::ScaleHide(n, p);
  world.Advance(0.15, 0.01f);
  EXPECT_GT(n->rect().localScale.x, 1.1f) << "grows to 1.2 before shrinking";
  world.Advance(0.4, 0.01f);
  EXPECT_NEAR(n->rect().localScale.x, 0.f, 1e-3f);
  EXPECT_EQ(ends, 2);
}

// The click needs something to hit, hence the sized image with raycastTarget set. It comes 0.2 s
// into a roll of 1.5 s, so the full amount can only be there because the tap finished the roll.
TEST_F(DialogTest, TapOnRewardDialogFinishesTheAmountRoll) {
  engine::Resources::RegisterTemplate("Test/WinWithText", [](engine::World& w, engine::Node* p) {
    engine::Node* n = w.CreateNode("WinText", p);
    n->rect().sizeDelta = {1080, 1920};
    auto* bg = n->AddComponent<engine::Image>();
    bg->raycastTarget = true;
    engine::Node* t = w.CreateNode("Text", n);
    t->AddComponent<engine::Text>();
    t->AddComponent<TextValueChanger>();
    // Added last, when the Text child with its value changer is already in place for the dialog to
    // pick up as textDoller.
    n->AddComponent<UIDialogWin>();
    return n;
  });
  presenter->OpenDialog("Test/WinWithText");
  Frame();
  auto* win = dynamic_cast<UIDialogWin*>(presenter->CachedDialog("Test/WinWithText"));
  ASSERT_NE(win, nullptr);
  ASSERT_NE(win->textDoller, nullptr);
  bool ended = false;
  win->textDoller->SetValue("{0:N0}", 12345, 1.5f, [&] { ended = true; });
  world.Advance(0.2);
  engine::EventSystem::Get(world).Click({0, 0});
  // The format gives the thousands separator and no decimals; the dollar sign is not part of it
  // and is added on the way to the text.
  EXPECT_EQ(win->node()->Find("Text")->GetComponent<engine::Text>()->text(), "$12,345");
  world.Advance(2);
  // Finishing by tap drops the roll's end callback: even well past the 1.5 s it has not run.
  EXPECT_FALSE(ended);
}

TEST_F(DialogTest, BreathPulsesEveryPeriodWithoutEnd) {
  engine::Node* n = Make("Breathing");
  int pulses = 0;
  DialogEffect::Param p;
  p.time = 1;
  p.scaleGain = 1.2f;
  p.endFunc = [&](const std::any&) { ++pulses; };
  // One period covers the way up and back, so the peak of 1.2 is reached at 0.5 s. After 3.55 s in
  // total three periods have ended, at 1, 2 and 3 s, and the fourth is under way.
  DialogEffect::Breath(n, p);
  world.Advance(0.5, 0.01f);
  EXPECT_NEAR(n->rect().localScale.x, 1.2f, 0.02f);
  world.Advance(3.05, 0.01f);
  EXPECT_EQ(pulses, 3);
  EXPECT_TRUE(world.tweens().IsTweening(n));
}

TEST_F(DialogTest, EffectsPopInAfterTheirTime) {
  engine::Node* a = Make("Show");
  // The node is switched off before the component is added, so that Time can be set before the
  // effect starts; activating the node below is what starts it.
  a->SetActive(false);
  auto* show = a->AddComponent<ScaleShow>();
  show->Time = 1;
  engine::Node* b = Make("Delay");
  b->SetActive(false);
  b->AddComponent<DelayScaleShow>()->Time = 1;
  b->rect().localScale = {0.5f, 0.5f};
  a->SetActive(true);
  b->SetActive(true);
  // The two effects wait differently: ScaleShow hides its node at once, while DelayScaleShow
  // leaves the scale of 0.5 alone until its second is over and then jumps straight to 1.
  EXPECT_EQ(a->rect().localScale.x, 0.f);
  world.Advance(0.9);
  EXPECT_EQ(b->rect().localScale.x, 0.5f) << "untouched before its time";
  world.Advance(0.2);
  EXPECT_EQ(b->rect().localScale.x, 1.f);
  world.Advance(0.6);
  EXPECT_NEAR(a->rect().localScale.x, 1.f, 1e-3f);
  // Switching the node off puts the scale back to 0, so the next activation pops in from nothing
  // again.
  a->SetActive(false);
  EXPECT_EQ(a->rect().localScale.x, 0.f);
}

}  // namespace
