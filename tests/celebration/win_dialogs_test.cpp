// The big-win and mega-win dialogs and their multiplier strip, opened the way
// the slot machine opens them, with taps through the driver and the
// simulated SDK's rewarded ad.
#include <cmath>

#include "economy/item_records.h"
#include "celebration/ui_dialog_big_win.h"
#include "core/float_param.h"
#include "core/format.h"
#include "engine/ui/text.h"
#include "fx/text_value_changer.h"
#include "economy/ui_level_wheel_ctrl.h"
#include "platform/ab_presenter.h"
#include "reward_fixture.h"

namespace {

// Follows a win dialog from its opening to the value it hands back. A Result supplies the
// callback, counts its calls and keeps the last argument: a floatParam after a paid claim, an
// empty std::any after a plain close. The callback holds the Result's address, so the object must
// stay in place until the dialog has closed. A claim runs through an ad (or skips it when free),
// the strip's spin, the roll of the number and the closing, and the waits in the tests add up to
// points on that path. The last test drives the strip alone, in a bare world without SDK or
// dialogs.
struct Result {
  int calls = 0;
  std::any last;
  UIDialogWin::Param Param(float gold, float money = 0) {
    UIDialogWin::Param p;
    p.rewardGold = gold;
    p.rewardMoney = money;
    p.callfunc = [this](const std::any& a) {
      ++calls;
      last = a;
    };
    return p;
  }
  float Multiplier() const {
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so a close without a claim reads as 1.
    const auto* f = std::any_cast<floatParam>(&last);
    return f ? f->value : 1.f;
  }
};

class WinDialogTest : public RewardWorld {
 protected:
  // Starts at 1 when nothing is stored, so 1 means "not asked yet" and 2 means one request.
  int InterAsks() { return PrefInt("AB_GET_StartInterAdIdx_BIG_WIN", 1); }
  // The value is the first showing that needs an ad: 3 leaves two free ones, 2 leaves one. Call it
  // before Open, which decides isFree.
  void SetFreeClaims(int rewardAdIdx) { ABPresenter::instance()->commonAdCtg->bigwinReward->rewardAdIdx = rewardAdIdx; }
};

TEST_F(WinDialogTest, ClaimAfterTheAdSpinsTheStripToTheMultiplierAndHandsItBack) {
  FBehaviour::Bag()->SetGold(5000);
  Result r;
  auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(12000));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), "12,000");
  EXPECT_TRUE(Visible(d, "Effect/Btn_ADWatch/icon_tv")) << "the claim needs an ad";
  EXPECT_FALSE(Visible(d, "Effect/Btn_Close")) << "hidden for the first 2 s";
  Seconds(2.1);
  EXPECT_TRUE(Visible(d, "Effect/Btn_Close"));
  EXPECT_EQ(Count("big_win", "appear", "1"), 1);

  int adViews = PrefInt("AdRewardPlayTimes");
  Tap(d, "Effect/Btn_ADWatch");
  // A second tap while the ad loads reaches the loading dialog, not the claim.
  auto again = Ask({{"cmd", "tap"}, {"path", d->node()->FindPath("Effect/Btn_ADWatch")->Path()}});
  // The default is true, so an answer without "ok" fails as well.
  EXPECT_FALSE(again.value("ok", true));
  d->OnClaim();  // and a claim that gets through anyway asks for nothing more
  EXPECT_TRUE(Visible(d, "Effect/Btn_Close")) << "the close button stays until the ad has paid";
  auto* strip = d->lottery;
  ASSERT_NE(strip, nullptr);
  // The ad plays (2 s), then the strip spins.
  Seconds(2.6);
  EXPECT_EQ(PrefInt("AdRewardPlayTimes"), adViews + 2) << "one ad: playFinish and close count";
  EXPECT_FALSE(Visible(d, "Effect/Btn_ADWatch"));
  EXPECT_FALSE(Visible(d, "Effect/Btn_Close"));
  ASSERT_TRUE(d->floatData.has_value());
  // The multiplier is fixed before the strip stops; the strip only travels to a result already
  // chosen.
  float mul = d->floatData->value;
  bool listed = false;  // one of the strip's multipliers (rate "s3200000")
  // The table's value is narrowed to float first, since a value like 2.03 differs between double
  // and float and would not compare equal.
  for (const auto& r : DataPresenterConfExtent::getRateConfig("s3200000")->rate) listed |= static_cast<float>(r.mul) == mul;
  EXPECT_TRUE(listed) << mul;
  Seconds(2.0);
  EXPECT_FALSE(strip->IsScrolling());
  // A spin covers 20 slot widths whatever the result is.
  EXPECT_FLOAT_EQ(strip->Travelled(), strip->SlotWidth() * 20);
  ASSERT_NE(strip->ResultSlot(), nullptr);
  EXPECT_NEAR(strip->ResultSlot()->rect().anchoredPosition.x, 0, 0.01) << "it stops on the result, at the pointer";
  EXPECT_EQ(UILevelWheelCtrl::TextOf(strip->ResultSlot()), UILevelWheelCtrl::SlotText(mul));
  Seconds(3);
  EXPECT_FALSE(IsOpen(UIDialogBigWin::Path));
  EXPECT_EQ(r.calls, 1);
  EXPECT_FLOAT_EQ(r.Multiplier(), mul);
  // The label ends at win times multiplier: a multiplier of 2 would turn 12,000 into 24,000. It is
  // read from the dialog after closing.
  EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), Format::N0(12000.0 * mul));
  // Three attempts to claim were made above, yet one click is reported.
  EXPECT_EQ(Count("big_win", "click", "1"), 1);
  Seconds(2);
  EXPECT_EQ(InterAsks(), 1) << "a claimed win asks for no interstitial";
}

TEST_F(WinDialogTest, CloseWithoutWatchingGivesNoMultiplierAndAsksForTheInterstitial) {
  Result r;
  auto* d = Open<UIDialogMegaWin>(UIDialogMegaWin::Path, r.Param(50000));
  ASSERT_NE(d, nullptr);
  Seconds(2.1);
  Tap(d, "Effect/Btn_Close");
  // The first of two waits around the delayed request: at 0.7 s the dialog is closed but nothing
  // is asked yet, at 1.2 s the request has been made.
  Seconds(0.7);
  EXPECT_FALSE(IsOpen(UIDialogMegaWin::Path));
  EXPECT_EQ(r.calls, 1);
  EXPECT_FALSE(r.last.has_value()) << "no multiplier: the slot machine reads 1";
  EXPECT_EQ(InterAsks(), 1);
  Seconds(0.5);
  EXPECT_EQ(InterAsks(), 2) << "the interstitial control was asked 1 s after the close";
  EXPECT_EQ(Count("mega_win", "appear", "1"), 1);
  EXPECT_EQ(Count("mega_win", "click", "0"), 1) << "one close report";
  // Without a key, Count takes every event of that name, so this rules out any report under the
  // other dialog's name.
  EXPECT_EQ(Count("big_win"), 0);
}

// With the index at 3 the stored counter goes 1 to 2 on the first showing and 2 to 3 on the
// second, both free. The third finds 3, needs the ad and leaves the counter at 3.
TEST_F(WinDialogTest, FreeClaimsSkipTheAdUntilTheAbCountIsReached) {
  SetFreeClaims(3);
  FBehaviour::Bag()->SetGold(1000);
  int adViews = PrefInt("AdRewardPlayTimes");
  for (int show = 1; show <= 3; ++show) {
    // Lives for one pass only, so its dialog must have closed by the end of the pass; the last
    // check in the loop confirms it.
    Result r;
    auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(1000));
    ASSERT_NE(d, nullptr) << show;
    bool free = show < 3;
    EXPECT_EQ(d->isFree, free) << show;
    EXPECT_EQ(Visible(d, "Effect/Btn_ADWatch/icon_tv"), !free) << show;
    EXPECT_EQ(PrefInt("ADreward_bigwin", 1), free ? show + 1 : 3) << show;
    Seconds(0.6);
    if (free) {
      Tap(d, "Effect/Btn_ADWatch");
      Seconds(0.1);
      EXPECT_TRUE(d->lottery->IsScrolling()) << "a free claim spins at once";
      Seconds(5);
      EXPECT_EQ(r.calls, 1);
      EXPECT_TRUE(r.last.has_value());
    } else {
      // Together with the 0.6 s above this passes the 2 s for which the close button stays hidden.
      Seconds(2);
      Tap(d, "Effect/Btn_Close");
      Seconds(1);
      EXPECT_EQ(r.calls, 1);
    }
    EXPECT_FALSE(IsOpen(UIDialogBigWin::Path)) << show;
  }
  EXPECT_EQ(PrefInt("AdRewardPlayTimes"), adViews) << "no ad was played";
  // Free showings report under their own name, so the three showings split into 2 and 1.
  EXPECT_EQ(Count("big_win_free", "appear", "1"), 2);
  EXPECT_EQ(Count("big_win", "appear", "1"), 1);
}

TEST_F(WinDialogTest, FailedAdLeavesTheDialogOpenForAnotherTry) {
  // The old SDK is detached and the platform instance dropped before the replacement is attached,
  // the same order as in the fixture's teardown.
  sdk->Detach();
  PlatformUtil::SetInstance(nullptr);
  // Ready at once, so the claim fails because no ad is filled and not because the SDK is still
  // starting.
  sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(R"({"ready_after":0,"reward_ad":{"fill":false}})"));
  sdk->Attach(world);
  PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
  Result r;
  auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(3000));
  Seconds(2.1);
  Tap(d, "Effect/Btn_ADWatch");
  Seconds(2);
  EXPECT_TRUE(IsOpen(UIDialogBigWin::Path));
  // The flag has to fall back after the failure, or the second claim below would be ignored.
  EXPECT_FALSE(d->isStartReward);
  EXPECT_TRUE(Visible(d, "Effect/Btn_Close"));
  EXPECT_EQ(r.calls, 0);
  Tap(d, "Effect/Btn_ADWatch");  // may claim again
  Seconds(2);
  EXPECT_TRUE(IsOpen(UIDialogBigWin::Path));
  Tap(d, "Effect/Btn_Close");
  Seconds(1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_FALSE(r.last.has_value());
}

TEST_F(WinDialogTest, ATapAnywhereFinishesTheRollAndThenCloses) {
  // Makes this first showing free, so the strip starts without an ad and the waits count from the
  // tap.
  SetFreeClaims(5);
  Result r;
  auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(2000));
  Seconds(0.6);
  Tap(d, "Effect/Btn_ADWatch");
  Seconds(1.5 + 0.2 + 0.3);  // strip stopped, the roll has begun
  ASSERT_TRUE(d->isWatchFinish);
  // The tap on the dimmer is meaningful only during the roll: it must jump to the full amount at
  // once, and the dialog then closes within 0.6 s.
  ASSERT_TRUE(d->textDoller->IsRolling());
  Tap(d, "Dimmer");
  EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), Format::N0(2000.0 * d->floatData->value));
  Seconds(0.6);
  EXPECT_FALSE(IsOpen(UIDialogBigWin::Path));
  EXPECT_EQ(r.calls, 1);
}

TEST_F(WinDialogTest, AnAdThatEndsAfterTheCloseButtonPaysNothing) {
  Result r;
  auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(4000));
  Seconds(2.1);
  Tap(d, "Effect/Btn_ADWatch");
  // The ad lasts 2 s, so it is still running when the close button is tapped and reports its
  // success during the 3 s that follow.
  Seconds(0.7);  // the ad is on screen, the loading dialog has gone
  Tap(d, "Effect/Btn_Close");
  Seconds(3);
  EXPECT_FALSE(IsOpen(UIDialogBigWin::Path));
  EXPECT_EQ(r.calls, 1);
  EXPECT_FALSE(r.last.has_value()) << "closed without the multiplier";
  EXPECT_FALSE(d->floatData.has_value()) << "the late success was ignored";
  // Shown again: a fresh showing, nothing carried over.
  Result again;
  // A second Result keeps the count of the first showing separate from this one.
  d = Open<UIDialogBigWin>(UIDialogBigWin::Path, again.Param(4000));
  EXPECT_FALSE(d->isStartReward);
  EXPECT_FALSE(d->lottery->IsScrolling());
}

class SilentSdkWinTest : public WinDialogTest {
 protected:
  // Runs after the base fixture has already started with a working SDK, so that one is taken down
  // first and released before the new one gets the same events file, which Count reads.
  SilentSdkWinTest() {
    sdk->Detach();
    PlatformUtil::SetInstance(nullptr);
    sdk.reset();
    sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(R"({"ready_after":0,"reward_ad":{"events":[]}})"),
                                         eventsFile);
    sdk->Attach(world);
    PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
  }
};

TEST_F(SilentSdkWinTest, AnSdkThatNeverAnswersDoesNotLockTheClaim) {
  Result r;
  auto* d = Open<UIDialogBigWin>(UIDialogBigWin::Path, r.Param(3000));
  Seconds(2.1);
  Tap(d, "Effect/Btn_ADWatch");
  Seconds(5);
  // Five seconds into the wait the claim is still locked; the count of 1 checked at the end proves
  // that this call sent no request.
  d->OnClaim();  // still waiting: nothing more is asked for
  Seconds(6);    // the loading dialog gave up 10 s after the claim
  int before = Count("reward_ads", "ad", "0");
  Tap(d, "Effect/Btn_ADWatch");
  // No time passes after the tap, so the request is reported within the claim itself.
  EXPECT_EQ(Count("reward_ads", "ad", "0"), before + 1) << "the claim is open again";
  EXPECT_EQ(before, 1);
  EXPECT_EQ(r.calls, 0);
}

// Six slots of 200 make a loop of 1200, the distance from Start to End. The travel of 4000 is 20
// slots: three full loops and 400 more.
TEST(LevelWheel, SixSlotsOfWidth200TravelExactly4000AndStopOnTheResult) {
  engine::World world;
  engine::Node* strip = world.CreateNode("Strip");
  engine::Node* content = strip->AddChild("Content");
  for (int i = 0; i < 6; ++i) {
    engine::Node* slot = content->AddChild("Slot");
    slot->rect().sizeDelta = {200, 100};
    // Places the slots at -400, -200, 0, 200, 400 and 600.
    slot->rect().anchoredPosition = {(static_cast<float>(i) - 2) * 200, 0};
    slot->AddChild("Text")->AddComponent<engine::Text>();
  }
  strip->AddChild("Start")->rect().anchoredPosition = {600, 0};
  strip->AddChild("End")->rect().anchoredPosition = {-600, 0};
  auto* wheel = strip->AddComponent<UILevelWheelCtrl>();
  wheel->initRate({1.5, 2, 3, 5, 10, 20});
  bool done = false;
  wheel->StartScroll(2.03, [&] { done = true; });
  EXPECT_EQ(wheel->ResultIndex(), 1) << "2 lies within 0.05 of 2.03";
  int frames = 0;
  // The frame limit keeps a strip that never stops from hanging the test.
  while (wheel->IsScrolling() && frames < 1000) {
    world.Step(1.f / 60.f);
    ++frames;
  }
  EXPECT_FLOAT_EQ(wheel->Travelled(), 4000);
  // 2.0 s is 120 frames; the tolerance allows three either way.
  EXPECT_NEAR(frames / 60.0, 2.0, 0.05);
  EXPECT_FALSE(done) << "the callback runs on the next frame";
  world.Step(1.f / 60.f);
  EXPECT_TRUE(done);
  ASSERT_NE(wheel->ResultSlot(), nullptr);
  EXPECT_NEAR(wheel->ResultSlot()->rect().anchoredPosition.x, 0, 0.01);
  // The slot for 2 is relabelled with the exact result, so the player sees the value that is paid.
  EXPECT_EQ(UILevelWheelCtrl::TextOf(wheel->ResultSlot()), "x2.03");
  // A negative multiplier has no label of its own and shows as a question mark.
  EXPECT_EQ(UILevelWheelCtrl::SlotText(-1), "?");
  EXPECT_EQ(UILevelWheelCtrl::SlotText(3.5), "x3.5");
}

}  // namespace
