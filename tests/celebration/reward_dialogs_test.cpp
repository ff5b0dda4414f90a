// The reward exhibition, the free-game notice, the newcomer gift and the gold
// top-up dialog, opened as the game opens them and driven by taps.
#include "celebration/ui_dialog_congra_big_prize.h"
#include "celebration/ui_dialog_congra_free.h"
#include "celebration/ui_dialog_extra_reward.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/ui_dialog_ad_treasure.h"
#include "engine/ui/selectable.h"
#include "fx/effect_displayer.h"
#include "platform/ab_presenter.h"
#include "economy/ui_dialog_ad_reward_money.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "reward_fixture.h"
#include "slot/game_fixture.h"

namespace {

// Puts the reward dialogs through whole lifetimes: a test opens one by its path, lets the fake
// clock run in 1/60 s steps, taps nodes by their path below the dialog's root, and then reads
// labels, bag, preferences and recorded events. Order matters throughout, because a tap takes no
// time of its own: a check right after a tap sees only what the tap did at once, and a check after
// Seconds sees what was delayed. Interstitial requests show up as a stored index that grows by
// one, so tests read the index before the tap. Dialog pointers are also read after the dialog has
// closed, so a closed dialog's node has to stay alive.
Item Of(int type, float amount) {
  Item i;
  i.type = type;
  i.amount = amount;
  return i;
}

using RewardDialogTest = RewardWorld;

// A gold or money item with amount 0 gets no cell. In the first case gold is 0, so the top row
// shows only the money cell and the three other items fill one row: {1, 3}. In the second both are
// 0: the top row is hidden but still counts as rows()[0], and five items split into 4 and 1.
TEST_F(RewardDialogTest, ExhibitionLaysOutTheTopRowAndRowsOfFour) {
  struct Case {
    std::vector<Item> items;
    bool top;
    std::vector<int> rowCells;  // shown cells per row, top row first
    // Counts visible rows only, so the hidden top row of the second case adds nothing: its five
    // items still give 2.
    int bgRows;                 // 0: the 460 background
  } cases[] = {
      {{Of(1, 0), Of(2, 2.5f), Of(1000, 1), Of(1001, 2), Of(1002, 3)}, true, {1, 3}, 2},
      {{Of(1, 0), Of(2, 0), Of(1000, 1), Of(1001, 1), Of(1002, 1), Of(1003, 1), Of(1004, 1)}, false, {0, 4, 1}, 2},
      {{Of(1, 5000), Of(2, 1.25f)}, true, {2}, 0},
  };
  for (const Case& c : cases) {
    DialogRewardExhibition::Param p;
    p.itemlist = c.items;
    p.type = 3;
    auto* d = Open<DialogRewardExhibition>(DialogRewardExhibition::path, p);
    ASSERT_NE(d, nullptr);
    // The sizes must agree before the loop below indexes rows() by the expected list.
    ASSERT_EQ(d->rows().size(), c.rowCells.size());
    EXPECT_EQ(d->TopRowVisible(), c.top);
    for (size_t r = 0; r < c.rowCells.size(); ++r) EXPECT_EQ(d->rows()[r]->VisibleCount(), c.rowCells[r]) << r;
    float rowH = d->rows().back()->node()->rect().sizeDelta.y;
    // Two rows give (rowH + 30) * 2 + 120; a top row on its own keeps the fixed 460.
    EXPECT_FLOAT_EQ(d->BgHeight(), c.bgRows == 0 ? 460.f : (rowH + 30) * static_cast<float>(c.bgRows) + 120);
    Seconds(1.5);
    Tap(d, "Effect/Bg/Btn_Collect");
    Seconds(3);
    // The dialog has to be gone before the next case, which opens the same path and finds its
    // dialog by that path.
    EXPECT_FALSE(IsOpen(DialogRewardExhibition::path));
  }
  EXPECT_EQ(Count("bingo_win", "appear", "1"), 3);
}

// Timeline from the tap: gold and money fly at once, the interstitial index has moved by 0.6 s,
// the fragment has flown by 1.6 s while the dialog still fades, and by 2.7 s the dialog is closed
// and endFunc has run.
TEST_F(RewardDialogTest, ExhibitionCollectFliesTheIconsRunsEndFuncOnceAndAsksForItsInterstitial) {
  auto* flights = EventLog::On(world, EventName::EV_EFF_FLY_GOLD);
  auto* fragments = EventLog::On(world, EventName::EV_EFFECT_REWARD_GOLD_FLY);
  int ended = 0;
  DialogRewardExhibition::Param p;
  p.itemlist = {Of(1, 8000), Of(2, 0.5f), Of(1003, 2)};
  p.endFunc = [&] { ++ended; };
  p.type = 3;
  auto* d = Open<DialogRewardExhibition>(DialogRewardExhibition::path, p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TextAt(d, "Effect/Bg/Scroller/View/ExhibitionArea/Row/Item_0/GoldTxt"), "8,000");
  EXPECT_EQ(TextAt(d, "Effect/Bg/Scroller/View/ExhibitionArea/Row/Item_1/MoneyTxt"), "$0.50");
  Seconds(1);
  // The default of 1 stands for a key that was never stored, so asks + 1 holds for the first
  // request too.
  int asks = PrefInt("AB_GET_StartInterAdIdx_BINGO", 1);
  Tap(d, "Effect/Bg/Btn_Collect");
  // No frame passes between the two taps. The driver accepts both, so the two flights and the
  // single endFunc call below show that the dialog itself ignores the second.
  Tap(d, "Effect/Bg/Btn_Collect");
  ASSERT_EQ(flights->seen.size(), 2u) << "gold and money fly once each";
  // any_cast by value throws when the payload has another type, so a changed event payload fails
  // here.
  EXPECT_EQ(std::any_cast<EffectDisplayer::ParamFlyGold>(flights->seen[0]).type, 1);
  EXPECT_EQ(std::any_cast<EffectDisplayer::ParamFlyGold>(flights->seen[1]).type, 2);
  Seconds(0.6);
  EXPECT_EQ(PrefInt("AB_GET_StartInterAdIdx_BINGO", 1), asks + 1) << "inter_bingo asked 0.5 s after the collect";
  Seconds(1.0);
  ASSERT_EQ(fragments->seen.size(), 1u) << "the fragment flies to the redeem button 1.5 s after the collect";
  auto frag = std::any_cast<EffectDisplayer::ParamGoldFly>(fragments->seen[0]);
  EXPECT_EQ(frag.type, 3);
  // The count is held to a range, both ends included, and not to one number.
  EXPECT_GE(frag.showNumber, 8);
  EXPECT_LE(frag.showNumber, 12);
  EXPECT_TRUE(IsOpen(DialogRewardExhibition::path)) << "fading";
  Seconds(1.1);
  EXPECT_FALSE(IsOpen(DialogRewardExhibition::path));
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(d->node()->alpha, 1.f) << "opaque again for its next use";
}

TEST_F(RewardDialogTest, FreeGameNoticeWaitsForItsCollectButton) {
  int calls = 0;
  UIDialogWin::Param p;
  p.rewardGold = 10;
  p.callfunc = [&](const std::any&) { ++calls; };
  auto* d = Open<UIDialogCongraFree>(UIDialogCongraFree::Path, p);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->Btn_Collect->interactable()) << "until the panels are in";
  Seconds(30);
  EXPECT_TRUE(IsOpen(UIDialogCongraFree::Path)) << "it never closes by itself";
  EXPECT_EQ(TextAt(d, "Effect/Outside/Inside/DollerBox/Text"), "10");
  // Read after the 30 s wait, so the increase below can only come from the tap.
  int asks = PrefInt("AB_GET_StartInterAdIdx_FREEADS", 1);
  Tap(d, "Effect/Outside/Inside/Btn_Collect");
  EXPECT_EQ(PrefInt("AB_GET_StartInterAdIdx_FREEADS", 1), asks + 1) << "inter_freespin_trigger asked at the collect";
  Seconds(1);
  EXPECT_FALSE(IsOpen(UIDialogCongraFree::Path));
  EXPECT_EQ(calls, 1);
  // Shown again, with a tap cutting the roll short.
  d = Open<UIDialogCongraFree>(UIDialogCongraFree::Path, p);
  // The number is still rolling at this point; the tap on the dimmer must put the final "10" in
  // place without another frame.
  Seconds(1.2);
  Tap(d, "Dimmer");
  EXPECT_EQ(TextAt(d, "Effect/Outside/Inside/DollerBox/Text"), "10");
  Tap(d, "Effect/Outside/Inside/Btn_Collect");
  Seconds(1);
  // The same Param is used for both showings, so the counter adds up: one call for each.
  EXPECT_EQ(calls, 2);
}

// The payment is made by the test's own callback, so the gold check proves that the dialog ran it,
// and the counter that it ran once. A gift of 0 goes through the same steps and still runs the
// callback, but sends no flight.
TEST_F(RewardDialogTest, NewcomerGiftFliesItsGoldAndRunsTheCallbackOnce) {
  auto* flights = EventLog::On(world, EventName::EV_EFF_FLY_GOLD);
  for (float gift : {200000.f, 0.f}) {
    // The log keeps growing over the whole test, so the first gift's flight has to be dropped
    // before the second is counted.
    flights->seen.clear();
    int calls = 0;
    UIDialogWin::Param p;
    p.rewardGold = gift;
    p.callfunc = [&](const std::any&) {
      ++calls;
      FBehaviour::Bag()->AddGold(gift);
    };
    // Taken anew in each pass, since the first gift stays in the bag.
    double before = Gold();
    auto* d = Open<UIDialogExtraReward>(UIDialogExtraReward::Path, p);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), gift == 0 ? "0" : "200,000");
    Seconds(1);
    Tap(d, "Effect/Btn_Collect");
    EXPECT_FALSE(Visible(d, "Effect/Btn_Collect"));
    EXPECT_EQ(flights->seen.size(), gift == 0 ? 0u : 1u);
    Seconds(0.5);
    EXPECT_FALSE(IsOpen(UIDialogExtraReward::Path));
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(Gold(), before + gift);
  }
  EXPECT_EQ(Count("new_user_dlg", "appear", "1"), 2);
  EXPECT_EQ(Count("new_user_dlg", "click", "1"), 2);
}

TEST_F(RewardDialogTest, TopUpPaysItsGoldOnceAfterTheAd) {
  // A known start makes the sum readable: 100 + 100,000 = 100,100.
  FBehaviour::Bag()->SetGold(100);
  auto* d = Open<UIDialogADTreasure>(UIDialogADTreasure::Path);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), "100,000");
  EXPECT_TRUE(Visible(d, "Effect/Btn_ADWatch/icon_tv"));
  Seconds(0.6);
  Tap(d, "Effect/Btn_ADWatch");
  Seconds(2.6);  // the ad
  EXPECT_DOUBLE_EQ(Gold(), 100100) << "paid in the frame the ad reports success";
  EXPECT_TRUE(IsOpen(UIDialogADTreasure::Path)) << "the coins fly for a second";
  Seconds(2);
  EXPECT_FALSE(IsOpen(UIDialogADTreasure::Path));
  // Checked again after the coins have landed, because a second payment at the end of their flight
  // would make it 200,100.
  EXPECT_DOUBLE_EQ(Gold(), 100100) << "once";
  EXPECT_EQ(Count("float_reward_dlg", "click", "1"), 1);
}

TEST_F(RewardDialogTest, TopUpClosedWithoutClaimPaysNothingAndMayShowAnInterstitial) {
  FBehaviour::Bag()->SetGold(100);
  int paid = 0;
  UIDialogWin::Param p;
  p.callfunc = [&](const std::any&) { ++paid; };
  auto* d = Open<UIDialogADTreasure>(UIDialogADTreasure::Path, p);
  Seconds(0.6);
  int asks = PrefInt("AB_GET_StartInterAdIdx_GET_GOLD_REWARD", 1);
  Tap(d, "Effect/Btn_Close");
  // Long enough for both the closing and the delayed interstitial request.
  Seconds(1.2);
  EXPECT_FALSE(IsOpen(UIDialogADTreasure::Path));
  EXPECT_DOUBLE_EQ(Gold(), 100);
  EXPECT_EQ(paid, 0) << "the callback belongs to the payment";
  EXPECT_EQ(PrefInt("AB_GET_StartInterAdIdx_GET_GOLD_REWARD", 1), asks + 1);
  EXPECT_EQ(Count("float_reward_dlg", "click", "0"), 1);
}

TEST_F(RewardDialogTest, TopUpFreeClaimPaysWithoutAnAd) {
  // The index is the first showing that needs an ad, so 2 makes just the first one free. It has to
  // be set before the dialog opens, since isFree is already decided when Open returns.
  ABPresenter::instance()->commonAdCtg->getGoldReward->rewardAdIdx = 2;
  FBehaviour::Bag()->SetGold(0);
  auto* d = Open<UIDialogADTreasure>(UIDialogADTreasure::Path);
  EXPECT_TRUE(d->isFree);
  EXPECT_FALSE(Visible(d, "Effect/Btn_ADWatch/icon_tv"));
  Seconds(0.6);
  int views = PrefInt("AdRewardPlayTimes");
  Tap(d, "Effect/Btn_ADWatch");
  Seconds(1.1);
  EXPECT_DOUBLE_EQ(Gold(), 100000);
  // An unchanged play counter shows that the gold came without an ad.
  EXPECT_EQ(PrefInt("AdRewardPlayTimes"), views);
  // Lets the first showing finish before the same path is opened again.
  Seconds(1);
  d = Open<UIDialogADTreasure>(UIDialogADTreasure::Path);
  EXPECT_FALSE(d->isFree) << "the second showing needs the ad";
}

}  // namespace

TEST_F(RewardDialogTest, TheBigPrizeNoticePulsesOnceAndClosesByItselfOrOnATap) {
  int closed = 0;
  UIDialogCongraBigPrize::ParamEpic p;
  // This callback takes no argument, unlike the one in UIDialogWin::Param.
  p.callfunc = [&closed] { ++closed; };
  auto* d = Open<UIDialogCongraBigPrize>(UIDialogCongraBigPrize::Path, p);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isCanClick) << "no clicks while it pops in";
  Seconds(20);
  EXPECT_FALSE(IsOpen(UIDialogCongraBigPrize::Path)) << "it closes after its pulse";
  EXPECT_EQ(closed, 1);
  // Shown again, the start button closes it at once.
  d = Open<UIDialogCongraBigPrize>(UIDialogCongraBigPrize::Path, p);
  Seconds(1.2);
  // A tap before clicks are allowed would test nothing, so the test stops here if the pop-in has
  // not finished.
  ASSERT_TRUE(d->isCanClick);
  Tap(d, "Effect/Outside/Inside/Button");
  Seconds(1.5);
  EXPECT_FALSE(IsOpen(UIDialogCongraBigPrize::Path));
  EXPECT_EQ(closed, 2);
}

// The developer panel exists only with --dev and opens its three dialogs.
class DevPanelTest : public SlotGameTest {};

TEST_F(DevPanelTest, OnlyADeveloperSessionHasThePanelAndItOpensItsDialogs) {
  GameSession& player = Start({{"IsFirstEnterGame", 0}});
  EXPECT_EQ(player.world.FindNode("DevPanel"), nullptr);
  // Set before the second Start, because the panel is looked up as soon as that session is
  // running.
  devControls = true;
  GameSession& s = Start({{"IsFirstEnterGame", 0}});
  ASSERT_NE(s.world.FindNode("DevPanel"), nullptr);
  const std::pair<const char*, const char*> cases[] = {{"Dev_Setting", UIDialogADRewardMoney::Path},
                                                       {"Dev_BigPrize", UIDialogCongraBigPrize::Path},
                                                       {"Dev_JackpotMini", UIDialogJackpotWin::Path}};
  for (const auto& [button, path] : cases) {
    // The dialog of the previous case has to settle before the next button is tapped.
    ASSERT_TRUE(s.RunToIdle());
    ASSERT_TRUE(s.Tap(s.Path(button)).value("ok", false)) << button;
    s.Advance(0.5);
    // back() on an empty list is undefined, hence the assertion first.
    ASSERT_FALSE(s.Dialogs().empty()) << button;
    EXPECT_EQ(s.Dialogs().back()->DialogPath(), path);
  }
}
