// The redeem page, the address entry, the progress-limit dialog and the prize
// states; the contact dialog, its mail link and the player id; the honest
// texts of every page.
#include <fstream>
#include <nlohmann/json.hpp>

#include "cashout/cash_out_paths.h"
#include "cashout/ui_dialog_contact_us.h"
#include "cashout/ui_dialog_red_deem.h"
#include "cashout_fixture.h"
#include "economy/player.h"
#include "engine/ui/slider.h"
#include "platform/platform_host.h"

namespace {

// Each test taps from the main screen to the page under test and then reads its nodes by name.
// Redeem() gives null when the dialog at that path is of another type, and Prize() uses the result
// unchecked, so both belong after OpenRedeem().
class RedeemFlow : public CashOutWorld {
 protected:
  UIDialogRedDeem* Redeem() { return dynamic_cast<UIDialogRedDeem*>(Dialog(CashOutPaths::RedDeem)); }
  engine::Node* Prize(int kind) { return In(Redeem()->node(), "Prize_" + std::to_string(kind)); }
  // A failed ASSERT_TRUE leaves just this helper, not the test that called it, which is also why
  // it has to return void.
  void OpenRedeem() {
    Tap(In(Node("RedeemEntry"), "Mask"));
    ASSERT_TRUE(IsOpen(CashOutPaths::RedDeem));
  }
};

TEST_F(RedeemFlow, PrizesShowTheirFragmentProgressAndNeedAnAddress) {
  Start();
  // 42 of 60 gives the slider value 42 / 60 = 0.7 checked below.
  bag().AddItemDataByType(1002, 42);  // of 60
  OpenRedeem();
  UIDialogRedDeem* d = Redeem();
  // One card for each kind from 1000 to 1009 in that order; 1010 lies just past the end and must
  // have no node.
  ASSERT_EQ(d->mCards.size(), 10u);
  EXPECT_EQ(d->mCards.front()->kind(), 1000);
  EXPECT_EQ(d->mCards.back()->kind(), 1009);
  EXPECT_EQ(world.FindNode("Prize_1010"), nullptr);
  EXPECT_EQ(TextOf(In(d->node(), "HonestLine")), "Redeem is a game feature on this device: no prize is shipped.");
  EXPECT_EQ(TextOf(In(Prize(1002), "TextAmount")), "42/60");
  EXPECT_FLOAT_EQ(In(Prize(1002), "Slider")->GetComponent<engine::Slider>()->value(), 0.7f);
  EXPECT_EQ(TextOf(In(Prize(1002), "TextReward")), "Headphones");

  // Incomplete: a tap shows the tip and opens nothing.
  Tap(In(Prize(1002), "Btn_Redeem"));
  EXPECT_TRUE(In(d->node(), "Tip")->activeSelf());
  // The one open dialog is the redeem page itself.
  EXPECT_EQ(OpenDialogs().size(), 1u);

  // Complete but no address: the address entry opens instead of the limit.
  bag().AddItemDataByType(1002, 18);
  // The page is closed and opened again so that the card is checked against the new amount, 42 +
  // 18 = 60. The pointer d from the first opening is still used below, so the test relies on the
  // page keeping the same object.
  Tap(In(d->node(), "Btn_Close"));
  OpenRedeem();
  Tap(In(Prize(1002), "Btn_Redeem"));
  ASSERT_TRUE(IsOpen(CashOutPaths::PersonalInfo));
  EXPECT_FALSE(IsOpen(CashOutPaths::Limit));
  engine::Node* form = Dialog(CashOutPaths::PersonalInfo)->node();
  // The accent, the apostrophe, the colour tag and the Chinese character must all come through
  // saving and showing unchanged.
  Type(In(form, "InputFieldName"), "Zoë O'Brien");
  Type(In(form, "InputFieldAddress"), "1 <color=#00FF00>Rue</color> 李");
  Tap(In(form, "Btn_Modify"));  // the telephone is still empty: refused with a message
  EXPECT_TRUE(IsOpen(CashOutPaths::PersonalInfo));
  EXPECT_EQ(TextOf(In(form, "Tips")), "Telephone cannot be empty or only spaces");
  Type(In(form, "InputFieldTelephone"), "+33 1 23");
  Tap(In(form, "Btn_Modify"));
  EXPECT_FALSE(IsOpen(CashOutPaths::PersonalInfo));
  // The saved value is the typed text itself, with its tags neither stripped nor escaped; making
  // it harmless is left to the label that shows it.
  EXPECT_EQ(world.prefs().GetString("PersonAddress"), "1 <color=#00FF00>Rue</color> 李");
  EXPECT_EQ(world.prefs().GetString("PersonTelephone"), "+33 1 23");
  engine::Node* shown = In(d->node(), "EnterAddressShow");
  // The two nodes take turns: once an address is saved, the filled-in view replaces the prompt to
  // enter one.
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(In(d->node(), "EnterAddress")->activeSelf());
  auto* address = In(shown, "Address")->GetComponent<engine::Text>();
  EXPECT_EQ(address->text(), "1 <color=#00FF00>Rue</color> 李");
  EXPECT_FALSE(address->richText);  // the tags show as typed
  EXPECT_EQ(address->plainText(), "1 <color=#00FF00>Rue</color> 李");
  // The address stays when the page is opened again.
  Tap(In(d->node(), "Btn_Close"));
  OpenRedeem();
  EXPECT_EQ(TextOf(In(Redeem()->node(), "Name")), "Zoë O'Brien");
}

TEST_F(RedeemFlow, TheLimitDialogMovesAPrizeFromCollectingThroughApprovingToShipping) {
  // All three address fields are saved before Start(), so a tap on a complete prize leads to the
  // limit dialog instead of the address entry.
  world.prefs().SetString("PersonName", "A");
  world.prefs().SetString("PersonAddress", "B");
  world.prefs().SetString("PersonTelephone", "C");
  // These counts pick the step the dialog opens on: 6 spins pass the 5 needed, while 1 ad falls
  // short of 2.
  world.prefs().SetInt("TotalSpinNum", 6);
  world.prefs().SetInt("AdRewardPlayTimes", 1);
  Start();
  bag().AddItemDataByType(1000, 50);
  OpenRedeem();
  Tap(In(Prize(1000), "Btn_Redeem"));
  ASSERT_TRUE(IsOpen(CashOutPaths::Limit));
  auto* limit = dynamic_cast<UIDialogLimit*>(Dialog(CashOutPaths::Limit));
  // 6 spins of 5: the limit moves on to ads, 1 of 2.
  EXPECT_EQ(limit->limitType(), 1);
  // The step is also saved, so it does not live in the dialog alone.
  EXPECT_EQ(world.prefs().GetInt("LimitType"), 1);
  EXPECT_EQ(TextOf(In(limit->node(), "TextType")), "Ads needed: 1/2");
  // Finishing is accepted although the ad limit is not met: it moves the prize to state 1,
  // approving. The card then counts ads towards its own target of 20, not the 2 of the dialog.
  Tap(In(limit->node(), "Btn_Finish"));
  EXPECT_FALSE(IsOpen(CashOutPaths::Limit));
  EXPECT_EQ(world.prefs().GetInt("ItemState1000"), 1);
  EXPECT_TRUE(In(Prize(1000), "Approving")->activeSelf());
  EXPECT_EQ(TextOf(In(Prize(1000), "TextAmount")), "Ads watched 1/20");

  // Ads and level reached: the next close completes the prize.
  save().Save("AdRewardPlayTimes", 2);
  save().Save("Level", 3);
  Tap(In(Prize(1000), "Btn_Redeem"));
  // The dialog was closed in between, so it is looked up again instead of reusing the earlier
  // pointer.
  limit = dynamic_cast<UIDialogLimit*>(Dialog(CashOutPaths::Limit));
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->limitType(), 2);
  EXPECT_TRUE(In(limit->node(), "Tip")->activeSelf());
  // With the limits met it is the close button that moves the state from 1 to 2; the finish button
  // is not needed.
  Tap(In(limit->node(), "Btn_Close"));
  EXPECT_EQ(world.prefs().GetInt("ItemState1000"), 2);
  EXPECT_TRUE(In(Prize(1000), "Shipping")->activeSelf());
  // Without its button a completed prize cannot be redeemed a second time from the card.
  EXPECT_FALSE(In(Prize(1000), "Btn_Redeem")->activeSelf());
  EXPECT_EQ(TextOf(In(In(Prize(1000), "Shipping"), "Text")), "Completed in the game: nothing is shipped");
  EXPECT_DOUBLE_EQ(bag().getItemAmount(1000), 50);  // fragments are not consumed
}

TEST_F(RedeemFlow, TheContactDialogShowsEachPagesRulesAndOpensTheMailProgram) {
  Start();
  Tap(In(Node("CashOutEntry"), "Mask"));
  // Both pages open the same contact dialog, and the page it was opened from decides which of the
  // two views is active.
  Tap(In(Dialog(CashOutPaths::CashOut)->node(), "Btn_Ref"));
  ASSERT_TRUE(IsOpen(CashOutPaths::ContactUs));
  engine::Node* contact = Dialog(CashOutPaths::ContactUs)->node();
  EXPECT_TRUE(In(contact, "WithdrawView")->activeSelf());
  EXPECT_FALSE(In(contact, "RedeemView")->activeSelf());
  const std::string rules = TextOf(In(In(contact, "WithdrawView"), "Rules"));
  // Just the key phrase is searched for, so the rest of the rules can be reworded freely.
  EXPECT_NE(rules.find("no real money is paid"), std::string::npos) << rules;
  EXPECT_EQ(TextOf(In(contact, "WithdrawAddress")), "Questions about the game? Write to support@eggline.example.com");
  Tap(In(contact, "Btn_ContactUs"));
  const std::string id = Player::instance()->GetUserId();
  // The subject is percent-encoded, %20 for each space, and ends with the player id so that a mail
  // can be matched to its player.
  EXPECT_EQ(PlatformHost::LastUrl(),
            "mailto:support@eggline.example.com?subject=Eggline%20support%20-%20player%20" + id);
  EXPECT_EQ(TextOf(In(In(contact, "PlayerID"), "Text")), "Player ID: " + id);
  Tap(In(contact, "Btn_Close"));
  EXPECT_FALSE(IsOpen(CashOutPaths::ContactUs));
  Tap(In(Dialog(CashOutPaths::CashOut)->node(), "Btn_Close"));

  OpenRedeem();
  Tap(In(Redeem()->node(), "Btn_Ref"));
  // Looked up again, since the dialog was closed and reopened from another page.
  contact = Dialog(CashOutPaths::ContactUs)->node();
  EXPECT_FALSE(In(contact, "WithdrawView")->activeSelf());
  EXPECT_TRUE(In(contact, "RedeemView")->activeSelf());
  EXPECT_NE(TextOf(In(In(contact, "RedeemView"), "Rules")).find("no prize is shipped"), std::string::npos);
}

// No text of these pages may word a state as a payment or a delivery that
// will come: the game pays and ships nothing.
TEST(CashOutTexts, NoTextPromisesAPaymentADateOrAShipment) {
  std::ifstream in(std::string(EGGLINE_TEST_DATA_DIR) + "/config/language.json");
  // A missing or broken file makes parse throw, which fails the test instead of leaving an empty
  // table.
  nlohmann::json table = nlohmann::json::parse(in);
  // These are matched as parts of words, so "deliver" also catches "delivery". They must be in
  // lower case, because the text is lowered before the search.
  const char* promises[] = {"will be paid", "will receive", "you receive", "credited", "arrive", "deliver",
                            "on its way", "payout date", "within ", "sent to you", "ship to", "will ship",
                            "transferred", "withdrawn to"};
  int checked = 0;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const std::string& tag = it.key();
    // rfind with position 0 can match at the very start only, so this keeps the tags that begin
    // with one of the three prefixes.
    if (tag.rfind("cashout_", 0) != 0 && tag.rfind("redeem_", 0) != 0 && tag.rfind("contact_", 0) != 0) continue;
    if (tag == "redeem_3" || tag == "redeem_4") continue;  // older rows the pages no longer show
    // A row without an "en" text yields null here, and its conversion to a string throws, so such
    // a row fails the test.
    std::string en = it.value()["en"];
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of non-ASCII text can be.
    for (char& c : en) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* p : promises) EXPECT_EQ(en.find(p), std::string::npos) << tag << ": " << en;
    ++checked;
  }
  // Guards against a pass with nothing checked, for example after the prefixes have been renamed:
  // at least 31 rows must have gone through the search.
  EXPECT_GT(checked, 30);
}

}  // namespace
