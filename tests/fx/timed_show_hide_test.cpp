// The timed show / hide components.
#include "dialogs/hide_over_time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "fx/click_screen_any_point.h"
#include "fx/delay_show.h"
#include "fx/flicker.h"
#include "fx/toggle_hide.h"
#include "fx/ui_mask.h"
#include "support/presentation_fixture.h"

namespace {

// Drives the timed show, hide and close components on a simulated clock and checks what is visible
// at chosen moments. Time moves only through world.Step and world.Advance, so the waits cost no
// real time. A test builds its nodes, steps once so that the components start, then advances to
// just before and just past a deadline. The Flicker tests share MakeFlicker, which leaves the
// watched node and its countdown label in the fixture's fields.
class TimedShowHideTest : public PresentationTest {
 protected:
  // The Flicker sits on a node of its own, so hiding the target does not deactivate the node that
  // carries the timing component.
  Flicker* MakeFlicker() {
    engine::Node* host = Make("FlickerHost");
    target = Make("Offer");
    // The Flicker is handed only the target, so it has to reach this label through it.
    countdown = world.CreateNode("Text_Time", target)->AddComponent<engine::Text>();
    auto* f = host->AddComponent<Flicker>();
    f->target = target;
    return f;
  }
  engine::Node* target = nullptr;
  engine::Text* countdown = nullptr;
};

TEST_F(TimedShowHideTest, FlickerHidesThenShowsWithCountdownAndRepeats) {
  Flicker* f = MakeFlicker();
  target->SetActive(false);
  int shows = 0, hides = 0;
  f->ShowAction = [&] { ++shows; };
  f->StealthAction = [&] { ++hides; };
  world.Step(0.01f);  // starts the cycle
  world.Advance(299, 0.1f);
  EXPECT_FALSE(target->activeSelf());
  // The clock goes from 299.01 s to 302.01 s, just past the switch at 301.01 s.
  world.Advance(3, 0.1f);
  EXPECT_TRUE(target->activeSelf()) << "shown after the 300 s hidden phase";
  EXPECT_EQ(shows, 1);
  // The display phase began at 301.01 s (the hidden timer ticks 301 times);
  // 11.5 s later 11 of its 60 s are gone.
  world.Advance(10.5, 0.1f);
  EXPECT_EQ(countdown->text(), "00:49") << "the countdown shows the remaining display time";
  // This lands at 364.01 s, 63 s into a display phase of 60 s, which leaves room for an extra tick
  // of the timer.
  world.Advance(51.5, 0.1f);
  EXPECT_FALSE(target->activeSelf()) << "hidden again after 60 s";
  EXPECT_EQ(hides, 1);
  world.Advance(305, 0.1f);
  EXPECT_TRUE(target->activeSelf());
  EXPECT_EQ(shows, 2);
}

// SetTime while the cycle runs changes both phases' lengths and goes on.
TEST_F(TimedShowHideTest, SetTimeDuringTheCycleKeepsItRunning) {
  Flicker* f = MakeFlicker();
  target->SetActive(false);
  world.Step(0.01f);
  world.Advance(100, 0.1f);  // inside the 300 s hidden phase
  // The first argument is the hidden length, the second the shown one. The running phase starts
  // over: 100 s have already passed, yet the target stays hidden for another 49 s.
  f->SetTime(50, 20);
  world.Advance(49, 0.1f);
  EXPECT_FALSE(target->activeSelf());
  world.Advance(3, 0.1f);
  EXPECT_TRUE(target->activeSelf()) << "the hidden phase took its new length";
  world.Advance(10, 0.1f);
  // The 30 s count from this call too. Had the 10 s or so already shown been deducted, the target
  // would be gone before the 29 s check.
  f->SetTime(40, 30);  // inside the shown phase
  world.Advance(29, 0.1f);
  EXPECT_TRUE(target->activeSelf());
  world.Advance(3, 0.1f);
  EXPECT_FALSE(target->activeSelf()) << "the shown phase took its new length";
  world.Advance(42, 0.1f);
  EXPECT_TRUE(target->activeSelf()) << "and the cycle goes on";
}

TEST_F(TimedShowHideTest, SoonHideRestartsTheHiddenPhaseAndDisablingPauses) {
  Flicker* f = MakeFlicker();
  world.Step(0.01f);
  f->SoonShow(false);
  EXPECT_TRUE(target->activeSelf());
  world.Advance(20, 0.1f);
  // Cuts the shown phase short and begins a full hidden phase of 300 s.
  f->SoonHide();
  EXPECT_FALSE(target->activeSelf());
  world.Advance(150, 0.1f);
  f->SetEnabled(false);
  // Far longer than the 150 s or so still to wait, so a timer that kept running would have shown
  // the target.
  world.Advance(1000, 0.1f);
  EXPECT_FALSE(target->activeSelf()) << "paused while disabled";
  f->SetEnabled(true);
  // 150 s before the pause and 149 s after it make 299 s, still short of the hidden length.
  world.Advance(149, 0.1f);
  EXPECT_FALSE(target->activeSelf());
  world.Advance(4, 0.1f);
  EXPECT_TRUE(target->activeSelf()) << "resumed where it stopped";
  EXPECT_FALSE(f->isStop());
  f->Stop();
  EXPECT_TRUE(f->isStop());
}

TEST_F(TimedShowHideTest, HideOverTimeReusesItsFirstTimerAndCallbacks) {
  engine::Node* owner = Make("Owner");
  auto* comp = owner->AddComponent<EventRecorder>();
  engine::Node* button = Make("Button");
  HideOverTime hide(button, 5);
  int firstEnds = 0, secondEnds = 0, starts = 0;
  hide.StartCalcHideTime(comp, [&] { ++starts; }, [&] { ++firstEnds; });
  world.Advance(1);
  EXPECT_NEAR(button->rect().localScale.x, 0.f, 1e-3f) << "popped out";
  world.Advance(4.5);
  EXPECT_EQ(firstEnds, 1);
  world.Advance(1);
  EXPECT_NEAR(button->rect().localScale.x, 1.f, 1e-3f) << "popped back in";
  // Both start callbacks raise the same counter, so only the separate end counters reveal that the
  // callbacks of the first call are the ones kept.
  hide.StartCalcHideTime(comp, [&] { ++starts; }, [&] { ++secondEnds; });
  world.Advance(6);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(firstEnds, 2);
  EXPECT_EQ(secondEnds, 0);
}

TEST_F(TimedShowHideTest, DelayShowTapOutsideMaskAndToggleHide) {
  engine::Node* t = Make("Late");
  auto* ds = Make("Delay")->AddComponent<DelayShow>();
  ds->target = t;
  world.Step(0.01f);
  EXPECT_FALSE(t->activeSelf());
  world.Advance(2.1);
  EXPECT_TRUE(t->activeSelf());

  engine::Node* panel = Make("Panel");
  panel->rect().sizeDelta = {200, 200};
  auto* click = Make("Closer")->AddComponent<ClickScreenAnyPoint>();
  click->target = panel;
  auto& events = engine::EventSystem::Get(world);
  events.Click({50, 50});
  EXPECT_TRUE(panel->activeSelf()) << "a tap inside keeps it";
  events.Click({400, 400});
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(click->enabled());

  // A key press counts too, with the pointer where it was last seen; a key
  // without a name of its own as well.
  for (engine::Key key : {engine::Key::Space, engine::Key::Unknown}) {
    panel->SetActive(true);
    // Closing the panel also disables the component, so each round has to switch both back on.
    click->SetEnabled(true);
    events.PointerHover({60, 60});
    events.KeyDown(key);
    EXPECT_TRUE(panel->activeSelf()) << "a key with the pointer inside keeps it";
    events.PointerHover({400, 400});
    events.KeyDown(key);
    EXPECT_FALSE(panel->activeSelf()) << "a key with the pointer outside closes it";
    EXPECT_FALSE(click->enabled());
  }

  engine::Node* m = Make("Mask");
  auto* img = m->AddComponent<engine::Image>();
  auto* mask = m->AddComponent<UIMask>();
  auto* other = Make("Mask2")->AddComponent<UIMask>();
  // The duplicate mask is destroyed during the next step. The Ref can be asked whether its object
  // still lives, which the raw pointer cannot.
  engine::Ref<UIMask> otherRef(other);
  world.Step(0.01f);
  EXPECT_EQ(UIMask::instance(), mask);
  EXPECT_FALSE(otherRef.alive());
  mask->SetMackEnable(false);
  EXPECT_FALSE(img->enabled());

  engine::Node* tn = Make("Toggle");
  auto* toggle = tn->AddComponent<engine::Toggle>();
  auto* th = tn->AddComponent<ToggleHide>();
  th->hideImage = Make("Hidden")->AddComponent<engine::Image>();
  world.Step(0.01f);
  // The image is hidden through its alpha, inverted: toggle on gives 0, toggle off gives 1.
  toggle->SetIsOn(true);
  EXPECT_EQ(th->hideImage->color.a, 0.f);
  toggle->SetIsOn(false);
  EXPECT_EQ(th->hideImage->color.a, 1.f);
}

}  // namespace
