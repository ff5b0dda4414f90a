// The jackpot dialog, the extra spins / picks offers, the app rating, the cash
// reward dialog, the money toast and the floating treasure chest.
#include "economy/const_lookup.h"
#include "celebration/ui_dialog_ad_more_spin.h"
#include "celebration/ui_dialog_app_score.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "core/content_error.h"
#include "core/float_param.h"
#include "economy/ui_btn_treasure.h"
#include "economy/ui_random_reward_item.h"
#include "economy/ui_dialog_ad_money.h"
#include "economy/ui_dialog_ad_reward_money.h"
#include "engine/ui/animation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "platform/ab_presenter.h"
#include "reward_fixture.h"

namespace {

using OfferDialogTest = RewardWorld;

// All four kinds run in one world, so the event counts add up over the loop, and each pass must
// end with its dialog closed and any interstitial over before the next opens.
TEST_F(OfferDialogTest, JackpotShowsItsKindRollsFromZeroAndCollects) {
  struct Case {
    int type;
    const char* name;
    const char* reward;
    const char* figure;  // the figure shown, or "" for none
  } cases[] = {
      {1001, "Grand", "3", "pig1"}, {1002, "Major", "2", "pig3"}, {1003, "Minor", "1", "pig2"}, {1004, "Mini", "0", ""}};
  for (const Case& c : cases) {
    int calls = 0;
    UIDialogWin::Param p;
    p.rewardGold = 250.5f;
    p.type = c.type;
    // The jackpot hands no value back, so the callback must receive an empty any.
    p.callfunc = [&](const std::any& a) {
      ++calls;
      EXPECT_FALSE(a.has_value());
    };
    auto* d = Open<UIDialogJackpotWin>(UIDialogJackpotWin::Path, p);
    ASSERT_NE(d, nullptr) << c.type;
    EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), "$0.00") << "until the roll starts";
    EXPECT_EQ(TextAt(d, "Effect/JackpotName"), c.name);
    // Exactly the figure of the case row may be visible. The Mini row has "", which equals none of
    // the names, so all three must be hidden.
    for (const char* pig : {"pig1", "pig2", "pig3"})
      EXPECT_EQ(Visible(d, std::string("Effect/") + pig), std::string(c.figure) == pig) << c.type << pig;
    EXPECT_EQ(d->Jackpot->currentState(), std::string("ani_") + d->typeDic[c.type]);
    EXPECT_EQ(Count("jackpot_dlg", "reward", c.reward), 1) << c.type;
    // 1.9 s in all, enough for the roll to have ended on the full amount.
    Seconds(0.3 + 1.6);
    EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), "$250.50");
    bool first = c.type == 1001;
    Tap(d, "Effect/Btn_Collect");
    // The second tap must do nothing: calls stays at 1, and the whole loop logs 4 clicks for its 8
    // taps.
    Tap(d, "Effect/Btn_Collect");
    // The two waits bracket the interstitial, due 0.5 s after the collect: nothing is logged at
    // 0.4 s and one entry at 0.6 s.
    Seconds(0.4);
    if (first) {
      EXPECT_EQ(Count("video_ads", "position", "inter_jackpot"), 0);
    }
    Seconds(0.2);
    // The first jackpot of a fresh install meets the control's first opportunity.
    if (first) {
      EXPECT_EQ(Count("video_ads", "position", "inter_jackpot"), 1) << "inter_jackpot 0.5 s after the collect";
    }
    EXPECT_FALSE(IsOpen(UIDialogJackpotWin::Path));
    EXPECT_EQ(calls, 1);
    Seconds(3);  // the interstitial, if any, is over
  }
  EXPECT_EQ(Count("jackpot_dlg", "click", "0"), 4);
}

TEST_F(OfferDialogTest, JackpotCollectedDuringThePopInShowsTheFullAmount) {
  UIDialogWin::Param p;
  p.rewardGold = 12;
  p.type = 1004;
  auto* d = Open<UIDialogJackpotWin>(UIDialogJackpotWin::Path, p);
  // At 0.1 s the dialog is still popping in and the roll has not begun, so the collect itself must
  // put the final amount on the label.
  Seconds(0.1);
  Tap(d, "Effect/Btn_Collect");
  EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), "$12.00");
  Seconds(0.5);
  EXPECT_FALSE(IsOpen(UIDialogJackpotWin::Path));
}

// Counts how an offer ended. The callbacks hold a pointer to this object, so it must outlive the
// dialog that was given its Param().
struct OfferResult {
  int accepted = 0, declined = 0;
  UIDialogADMoreSpin::Param Param() {
    UIDialogADMoreSpin::Param p;
    p.callfunc = [this](const std::any&) { ++accepted; };
    p.closefunc = [this] { ++declined; };
    return p;
  }
};

TEST_F(OfferDialogTest, MoreSpinsAndMorePicksAcceptAfterTheAdOrDeclineOnClose) {
  struct Case {
    const char* path;
    const char* amount;
    const char* showEvent;
  } cases[] = {{UIDialogADMoreSpin::Path, ConstLookup::Str("free_spin_extre").c_str(), "free_extra_spins_dlg"},
               {UIDialogADMoreTime::Path, ConstLookup::Str("bonus_extra_spin").c_str(), "bonus_extra_spins_dlg"}};
  for (const Case& c : cases) {
    OfferResult r;
    // Both offers are driven through the same class; the path alone tells the spins from the
    // picks.
    auto* d = Open<UIDialogADMoreSpin>(c.path, r.Param());
    ASSERT_NE(d, nullptr) << c.path;
    // The expected amount comes from the constants table, so a change of its value does not break
    // the test.
    EXPECT_EQ(TextAt(d, "Effect/DollerBox/Text"), c.amount) << c.path;
    EXPECT_TRUE(Visible(d, "Effect/Btn_ADWatch/icon_tv"));
    Seconds(0.6);
    Tap(d, "Effect/Btn_ADWatch");
    Seconds(3);
    EXPECT_EQ(r.accepted, 1) << c.path;
    EXPECT_EQ(r.declined, 0);
    Seconds(0.6);
    EXPECT_FALSE(IsOpen(c.path));

    // A fresh counter for the declined run, so that its zero accepts are not mixed with the accept
    // above.
    OfferResult no;
    d = Open<UIDialogADMoreSpin>(c.path, no.Param());
    Seconds(0.6);
    Tap(d, "Effect/Btn_Close");
    Seconds(0.6);
    EXPECT_FALSE(IsOpen(c.path));
    EXPECT_EQ(no.accepted, 0);
    EXPECT_EQ(no.declined, 1);
    // One appearance for the accepted run and one for the declined run.
    EXPECT_EQ(Count(c.showEvent, "appear", "1"), 2) << c.path;
  }
  // The accepted spins offer logs one free-game claim and the accepted picks offer logs another
  // besides its own, which makes 2 here and 1 on the next line.
  EXPECT_EQ(Count("extra_freegame_dlg", "click", "1"), 2) << "the picks offer also reports the free-game claim";
  EXPECT_EQ(Count("extra_bonusgame_dlg", "click", "1"), 1);
  EXPECT_EQ(Count("extra_bonusgame_dlg", "click", "0"), 1);
}

TEST_F(OfferDialogTest, AFailedAdStillGrantsTheExtraRound) {
  // The platform object is built on the SDK passed to it, so both are replaced together: the old
  // SDK is detached and the old platform object dropped before the new pair goes in.
  sdk->Detach();
  PlatformUtil::SetInstance(nullptr);
  // With "fill" false the rewarded ad has nothing to show, so the tap on the watch button ends in
  // a failure.
  sdk = std::make_shared<SimulatedSdk>(SdkConfig::FromText(R"({"ready_after":0,"reward_ad":{"fill":false}})"));
  sdk->Attach(world);
  PlatformUtil::SetInstance(std::make_unique<PlatformUtilDesktop>(sdk));
  for (const char* path : {UIDialogADMoreSpin::Path, UIDialogADMoreTime::Path}) {
    OfferResult r;
    auto* d = Open<UIDialogADMoreSpin>(path, r.Param());
    Seconds(0.6);
    Tap(d, "Effect/Btn_ADWatch");
    Seconds(2);
    // The failure must count as an accept, so that a player who asked for the round gets it
    // without an ad.
    EXPECT_EQ(r.accepted, 1) << path;
    EXPECT_FALSE(IsOpen(path));
  }
}

TEST_F(OfferDialogTest, AppRatingOpensTheStoreOnlyForFourOrFiveStars) {
  for (int stars = 1; stars <= 5; ++stars) {
    int opened = 0;
    UIDialogAppScore::ParamAppScore p{[&] { ++opened; }};
    auto* d = Open<UIDialogAppScore>(UIDialogAppScore::Path, p);
    ASSERT_NE(d, nullptr);
    // Checked on each opening, so the stars picked in the pass before must not be left lit.
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(Visible(d, "Effect/Star_" + std::to_string(n) + "/star"));
    Seconds(0.5);
    Tap(d, "Effect/Star_" + std::to_string(stars));
    // A single frame is enough here: this dialog closes at once, without the closing time the
    // other offers are given.
    Frames(1);
    EXPECT_FALSE(IsOpen(UIDialogAppScore::Path));
    // 1, 2 and 3 stars leave the count at 0; 4 and 5 raise it to 1.
    EXPECT_EQ(opened, stars > 3 ? 1 : 0) << stars;
  }
  // Closing without a choice must not open the store either.
  int opened = 0;
  auto* d = Open<UIDialogAppScore>(UIDialogAppScore::Path, UIDialogAppScore::ParamAppScore{[&] { ++opened; }});
  Seconds(0.5);
  Tap(d, "Effect/Btn_Close");
  Frames(1);
  EXPECT_FALSE(IsOpen(UIDialogAppScore::Path));
  EXPECT_EQ(opened, 0);
}

TEST_F(OfferDialogTest, CashRewardClaimMultipliesTheMoneyAndMovesItToTheLastWin) {
  // Listening starts before the dialog opens, so an event sent at any point of its run is caught.
  auto* epic = EventLog::On(world, EventName::EV_EFF_EPIC_GET_REWARD);
  int calls = 0;
  std::any result;
  UIDialogWin::Param p;
  p.rewardMoney = 100;
  p.callfunc = [&](const std::any& a) {
    ++calls;
    // The value is copied because it is examined after the dialog has closed.
    result = a;
  };
  auto* d = Open<UIDialogADRewardMoney>(UIDialogADRewardMoney::Path, p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TextAt(d, "Effect/Box/DollerBox/Text"), "$100.00");
  EXPECT_EQ(Count("dollar_multiple", "appear", "1"), 1);
  Seconds(2.1);
  Tap(d, "Effect/Btn_ADWatch");
  // 7.4 s in all, which must cover everything from the ad to the closing of the dialog.
  Seconds(2.6 + 1.6 + 0.2 + 1.6 + 0.8 + 0.6);
  EXPECT_FALSE(IsOpen(UIDialogADRewardMoney::Path));
  EXPECT_EQ(calls, 1);
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong type
  // shows up as a failed assertion.
  const auto* mul = std::any_cast<floatParam>(&result);
  ASSERT_NE(mul, nullptr);
  // The multiplier is drawn at random, so any of the four is right. Comparing floats with == is
  // exact for such small whole numbers.
  EXPECT_TRUE(mul->value == 2 || mul->value == 3 || mul->value == 5 || mul->value == 10) << mul->value;
  EXPECT_EQ(epic->seen.size(), 1u);
}

TEST_F(OfferDialogTest, MoneyToastHandsItsMoneyPositionBackAndCloses) {
  std::any got;
  UIDialogNormalBase::Param p;
  // The amount travels as text, and the toast formats it to two decimals: "1.5" becomes "1.50".
  p.value = std::string("1.5");
  p.callfunc = [&](const std::any& a) { got = a; };
  auto* d = Open<UIDialogADMoney>(UIDialogADMoney::Path, p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TextAt(d, "Effect/moneyTxt"), "1.50");
  // The position must be handed back between 0.45 s and 0.55 s, while the toast is still open; by
  // 1.05 s the toast must be gone.
  Seconds(0.45);
  EXPECT_FALSE(got.has_value());
  Seconds(0.1);
  EXPECT_NE(std::any_cast<engine::Vec2>(&got), nullptr);
  Seconds(0.5);
  EXPECT_FALSE(IsOpen(UIDialogADMoney::Path));
}

class TreasureChestTest : public RewardWorld {
 protected:
  engine::Node* TV() { return world.FindPath("MainGame/Canvas/GameColumn/GameArea/TreasureChest/Chest/TV"); }
  UIBtnTreasure* Chest() { return world.FindNode("TreasureChest")->GetComponent<UIBtnTreasure>(); }
  // Goes through the command interface like a player's tap, and its "ok" tells whether the tap was
  // taken. Chest()->OnTap() instead calls the component directly, past the button.
  nlohmann::json TapTV() { return Ask({{"cmd", "tap"}, {"path", TV()->Path()}}); }
};

// The clock runs: tap at 0 s, second tap at 0.6 s, payout checked at 2.8 s, toast over at 5 s,
// still hidden at 25 s, back at 35 s. The 30 s cool-down has to end between the last two.
TEST_F(TreasureChestTest, PaysMoneyForAnAdThenHidesForItsCoolDown) {
  ASSERT_NE(TV(), nullptr);
  ASSERT_TRUE(TV()->activeInHierarchy()) << "shown in the normal mode";
  EXPECT_EQ(Ask({{"cmd", "text"}, {"path", "MainGame/Canvas/GameColumn/GameArea/TreasureChest/Chest/Text"}})["text"], "$2.00");
  double before = Money();
  int views = PrefInt("AdRewardPlayTimes");
  EXPECT_TRUE(TapTV().value("ok", false));
  Seconds(0.6);
  Chest()->OnTap();  // a second tap 600 ms later starts nothing
  Seconds(2.2);      // the ad is over: the toast shows the amount
  // One shown ad raises this counter by 2, so a second ad started by the extra tap would show as
  // more than 2.
  EXPECT_EQ(PrefInt("AdRewardPlayTimes"), views + 2) << "one ad";
  EXPECT_TRUE(Chest()->IsHidden());
  EXPECT_FALSE(TV()->GetComponent<engine::Button>()->interactable());
  EXPECT_TRUE(IsOpen(UIDialogADMoney::Path));
  EXPECT_NEAR(Money(), before + 2.0, 1e-6) << "credited with the ad's answer, while the toast shows it";
  EXPECT_EQ(PrefInt("TreasureRewardTimes"), 1);
  Seconds(2.2);
  // The money is compared again after the toast has closed, to catch a second payment by its
  // animation.
  EXPECT_NEAR(Money(), before + 2.0, 1e-6) << "the toast's flight pays nothing more";
  EXPECT_EQ(PrefInt("TreasureRewardTimes"), 1);
  EXPECT_EQ(Count("homepage_box", "click", "1"), 1);
  EXPECT_EQ(Count("homepage_box", "dollars", "2"), 1);
  Seconds(20);
  EXPECT_TRUE(Chest()->IsHidden()) << "hidden for tv[0] = 30 s";
  Seconds(10);
  EXPECT_FALSE(Chest()->IsHidden());
  EXPECT_TRUE(TV()->GetComponent<engine::Button>()->interactable());
}

TEST(TreasureChestTable, KeysFollowThePayoutCountAndFallBackToTheNearestLowerEntry) {
  // The values run down from 10 as the keys run up from 1, so entry = 11 - key and each result
  // shows which key was used.
  auto ten = UIBtnTreasure::ParseTable(
      R"({ "1":10, "2":9, "3":8, "4":7, "5":6, "6":5, "7":4, "8":3, "9":2, "10":1})");
  ASSERT_EQ(ten.size(), 10u);
  struct Case {
    int payout;  // 1-based
    // Payouts 1 and 2 both get the value of key 1, payout 10 that of key 9 (2), and from payout 11
    // on the last key, 10, keeps giving 1.
    float entry;
  } cases[] = {{1, 10}, {2, 10}, {3, 9}, {4, 8}, {10, 2}, {11, 1}, {12, 1}, {40, 1}};
  for (auto c : cases)
    EXPECT_FLOAT_EQ(UIBtnTreasure::EntryFor(ten, UIBtnTreasure::ChestKey(c.payout - 1, ten.size())), c.entry)
        << c.payout;
  auto shipped = UIBtnTreasure::ParseTable(R"({ "0":2.0, "5":1.0, "20":0.5, "50":0.2})");
  EXPECT_FLOAT_EQ(UIBtnTreasure::EntryFor(shipped, UIBtnTreasure::ChestKey(0, shipped.size())), 2.0f);
  // Key 7 is absent, so the nearest lower key, 5, answers with 1.0. The key must not be cut to the
  // table's size of 4, which would fall back to key 0 and give 2.0.
  EXPECT_FLOAT_EQ(UIBtnTreasure::EntryFor(shipped, UIBtnTreasure::ChestKey(7, shipped.size())), 1.0f);
  // No key lies at or below 1, so there is nothing to fall back to and the lookup throws.
  EXPECT_THROW(UIBtnTreasure::EntryFor(UIBtnTreasure::ParseTable(R"({ "3":1.0 })"), 1), ContentError);
  EXPECT_THROW(UIBtnTreasure::ParseTable(R"({ "a":1.0 })"), ContentError);
  // The missing colon makes the JSON itself invalid; that too must surface as a ContentError, like
  // the bad key above.
  EXPECT_THROW(UIBtnTreasure::ParseTable(R"({ "1" 1.0 })"), ContentError);
}

}  // namespace

namespace {

class RandomRewardTest : public RewardWorld {
 protected:
  // The SDK settings are a parameter so that a derived fixture can run the same scenario with
  // another ad outcome.
  explicit RandomRewardTest(const std::string& sdk = R"({"ready_after":0.2,"reward_ad":{"seconds":2}})")
      : RewardWorld(sdk) {}
  // The kind is drawn at random, so the sum over all ten kinds is compared: whichever is drawn, it
  // grows by 1.
  double Fragments() {
    double sum = 0;
    for (int t = 1000; t < 1010; ++t) sum += FBehaviour::Bag()->getItemAmount(t);
    return sum;
  }
  // The redeem page, opened from the main screen's redeem button.
  FDialog* OpenRedeem() {
    engine::Node* entry = world.FindNode("RedeemEntry");
    EXPECT_NE(entry, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the missing entry is
    // reported above and null is returned for the caller to check.
    if (!entry) return nullptr;
    // The button may sit on the entry itself or on its child "btn"; with neither, the entry's own
    // path is tapped.
    engine::Node* btn = entry->GetComponent<engine::Button>() ? entry : entry->Find("btn");
    Ask({{"cmd", "tap"}, {"path", (btn ? btn : entry)->Path()}});
    Seconds(0.5);
    auto open = UIPresenter::instance()->OpenDialogs();
    // The last dialog in the list is taken as the page just opened.
    return open.empty() ? nullptr : open.back().dialog;
  }
  void PlayIt(int expectedAds) {
    FDialog* redeem = OpenRedeem();
    ASSERT_NE(redeem, nullptr);
    ASSERT_NE(redeem->node()->Find("RandomReward"), nullptr);
    double before = Fragments();
    int views = PrefInt("AdRewardPlayTimes");
    engine::Node* get = redeem->node()->Find("Btn_GetNow");
    Ask({{"cmd", "tap"}, {"path", get->Path()}});
    // Covers the 2 s ad of the default settings with 0.8 s to spare; the run without an ad uses
    // the same wait.
    Seconds(2.8);
    EXPECT_DOUBLE_EQ(Fragments(), before + 1) << "one item of the drawn kind";
    EXPECT_EQ(PrefInt("AdRewardPlayTimes"), views + expectedAds);
    EXPECT_TRUE(IsOpen(kWinFragmentPath)) << "the fly-out shows it";
    Seconds(2.8);
    EXPECT_FALSE(IsOpen(kWinFragmentPath)) << "closed 0.4 s after its icon arrived";
    EXPECT_EQ(Count("redeem_page_rewards", "click", "1"), 1);
  }
};

// 2 is what one shown ad adds to the play counter.
TEST_F(RandomRewardTest, TheRedeemPagesRandomRewardPaysAfterTheAd) { PlayIt(2); }

class RandomRewardNoAdTest : public RandomRewardTest {
 protected:
  RandomRewardNoAdTest() : RandomRewardTest(R"({"ready_after":0.2,"reward_ad":{"fill":false}})") {}
};

// No ad is shown, so the play counter must not move, yet the item is still paid.
TEST_F(RandomRewardNoAdTest, AFailedAdStillPays) { PlayIt(0); }

}  // namespace
