// The cash-out as a player reaches it from the main screen: entry points and
// their pages, the account entry, an offer walked through its five steps,
// the queue countdown, channel tabs, the guide finger and audit switching.
#include <nlohmann/json.hpp>

#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_records.h"
#include "cashout/ui_btn_cash_out.h"
#include "cashout/ui_dialog_cash_out.h"
#include "cashout_fixture.h"
#include "core/event_names.h"
#include "engine/render.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace {

class CashOutFlow : public CashOutWorld {
 protected:
  UIDialogCashOut* CashOut() { return dynamic_cast<UIDialogCashOut*>(Dialog(CashOutPaths::CashOut)); }
  engine::Node* Card(int i) { return CashOut() ? In(CashOut()->node(), "Card_" + std::to_string(i)) : nullptr; }
  engine::Node* CardChild(int i, const std::string& name) { return In(Card(i), name); }
  nlohmann::json SavedPage(int page) {
    return nlohmann::json::parse(world.prefs().GetString(std::string("CashOutDatas_") + std::to_string(page)));
  }
  void OpenMoneyPage() {
    Tap(In(Node("CashOutEntry"), "Mask"));
    ASSERT_TRUE(IsOpen(CashOutPaths::CashOut));
  }
};

TEST_F(CashOutFlow, EntryPointsOpenTheirPagesAndEveryPageSaysNothingIsPaid) {
  Start();
  OpenMoneyPage();
  UIDialogCashOut* d = CashOut();
  EXPECT_EQ(d->mSwitchType, 1);
  EXPECT_TRUE(In(d->node(), "MoneyPanel")->activeSelf());
  EXPECT_FALSE(In(d->node(), "GoldPanel")->activeSelf());
  EXPECT_EQ(TextOf(In(d->node(), "HonestLine")), "Cash-out is a game feature on this device: no real money is paid.");
  // The first open made and saved 11 channels of the 4 money offers.
  nlohmann::json page = SavedPage(1);
  ASSERT_EQ(page.size(), 11u);
  EXPECT_EQ(page["Platform_10"].size(), 4u);
  EXPECT_EQ(page["Platform_0"][0]["ScheduleStep"], 0);
  // 3 gold offers and 4 money offers: 4 cards; the money page shows all four.
  EXPECT_EQ(d->CashOutBtnList.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Card(i)->activeSelf());
  EXPECT_EQ(TextOf(CardChild(0, "PayoutText")), "$300");
  Tap(In(d->node(), "Btn_Close"));
  EXPECT_FALSE(IsOpen(CashOutPaths::CashOut));

  Tap(Node("GoldBox"));
  ASSERT_TRUE(IsOpen(CashOutPaths::CashOut));
  EXPECT_EQ(CashOut()->mSwitchType, 0);
  EXPECT_TRUE(In(CashOut()->node(), "GoldPanel")->activeSelf());
  EXPECT_FALSE(Card(3)->activeSelf());  // only 3 gold offers
  EXPECT_EQ(TextOf(CardChild(1, "PayoutText")), "$200");
  Tap(In(CashOut()->node(), "Btn_Close"));

  Tap(Node("MoneyBox"));
  ASSERT_TRUE(IsOpen(CashOutPaths::CashOut));
  EXPECT_EQ(CashOut()->mSwitchType, 1);
}

TEST_F(CashOutFlow, AnAffordableOfferWalksThroughItsStepsAndCountsDown) {
  Start();
  bag().AddMoney(312.5);
  OpenMoneyPage();
  engine::Node* press = CardChild(0, "BtnCashout");
  ASSERT_TRUE(press->activeSelf());
  EXPECT_EQ(TextOf(CardChild(0, "SliderTxt")), "$312.50/$300");
  EXPECT_FALSE(CardChild(1, "BtnCashout")->activeSelf());  // $1000 is not covered
  EXPECT_TRUE(CardChild(1, "CashoutTipsTxt2")->activeSelf());

  // No account yet: the account entry comes first; a blank one is refused.
  Tap(press);
  ASSERT_TRUE(IsOpen(CashOutPaths::PersonalInfo4CashOut));
  engine::Node* account = Dialog(CashOutPaths::PersonalInfo4CashOut)->node();
  Type(In(account, "InputFieldName"), "   ");
  Tap(In(account, "Btn_Modify"));
  EXPECT_TRUE(IsOpen(CashOutPaths::PersonalInfo4CashOut));
  EXPECT_TRUE(In(account, "Tips")->activeSelf());
  EXPECT_EQ(TextOf(In(account, "Tips")), "Account cannot be empty or only spaces");
  EXPECT_DOUBLE_EQ(bag().GetMoney(), 312.5);
  const std::string typed = "Zoë <color=#FF0000>李</color>";
  Type(In(account, "InputFieldName"), typed);
  EXPECT_FALSE(In(account, "InputFieldName")->Find("Text")->GetComponent<engine::Text>()->richText);
  Tap(In(account, "Btn_Modify"));
  EXPECT_FALSE(IsOpen(CashOutPaths::PersonalInfo4CashOut));
  EXPECT_EQ(world.prefs().GetString("PersonAccount"), typed);
  // Shown back as typed, its tags as plain characters.
  engine::Node* shown = In(CashOut()->node(), "AccountShow");
  EXPECT_TRUE(shown->activeSelf());
  auto* shownText = In(shown, "Text")->GetComponent<engine::Text>();
  EXPECT_FALSE(shownText->richText);
  EXPECT_EQ(shownText->plainText(), "Account (kept on this device): " + typed);

  // Step 0 paid: the price is gone and step 1 is saved in the same frame.
  EXPECT_DOUBLE_EQ(bag().GetMoney(), 12.5);
  nlohmann::json rec = SavedPage(1)["Platform_0"][0];
  EXPECT_EQ(rec["ScheduleStep"], 1);
  EXPECT_EQ(rec["NeedSpinTime"], 6);  // a fresh profile counts its spins from 1
  EXPECT_FALSE(press->activeSelf());
  EXPECT_EQ(TextOf(CardChild(0, "CashoutTipsTxt")), "Spins needed: 6");

  // The account can be edited from the page, pre-filled with what was typed.
  Tap(shown);
  ASSERT_TRUE(IsOpen(CashOutPaths::PersonalInfo4CashOut));
  engine::Node* edit = Dialog(CashOutPaths::PersonalInfo4CashOut)->node();
  EXPECT_EQ(In(edit, "InputFieldName")->GetComponent<engine::InputField>()->text(), typed);
  Type(In(edit, "InputFieldName"), "acct-2");
  Tap(In(edit, "Btn_Modify"));
  EXPECT_EQ(world.prefs().GetString("PersonAccount"), "acct-2");
  EXPECT_EQ(shownText->text(), "Account (kept on this device): acct-2");
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["ScheduleStep"], 1);  // editing moves no step

  // Spins, ads and the level through the developer panel of the main screen.
  Tap(In(CashOut()->node(), "Btn_Close"));
  Tap(Node("Dev_CashOutSpins"));
  Tap(Node("Dev_CashOutSpins"));
  OpenMoneyPage();
  ASSERT_TRUE(press->activeSelf());
  EXPECT_EQ(TextOf(CardChild(0, "SliderTxt")), "10/6");
  Tap(press);
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["ScheduleStep"], 2);
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["NeedWatchAdTime"], 20);
  Tap(In(CashOut()->node(), "Btn_Close"));
  Tap(Node("Dev_CashOutAds"));
  Tap(Node("Dev_CashOutLevel"));
  OpenMoneyPage();
  Tap(press);
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["ScheduleStep"], 3);
  Tap(press);
  rec = SavedPage(1)["Platform_0"][0];
  EXPECT_EQ(rec["ScheduleStep"], 4);
  const int64_t requested = world.clock().UnixSeconds();
  EXPECT_EQ(rec["CashoutTime"], requested);
  EXPECT_FALSE(press->activeSelf());
  EXPECT_FALSE(CardChild(0, "ProcessSlider")->activeSelf());
  EXPECT_EQ(TextOf(CardChild(0, "CreditedTxt")), "Game countdown: 7D 00:00:00");

  // Ten minutes on the clock: the card counts down while it stays open.
  fakeClock->AddSeconds(600);
  Frames(2);
  EXPECT_EQ(TextOf(CardChild(0, "CreditedTxt")), "Game countdown: 6D 23:50:00");
  Tap(CardChild(0, "Btn_Detail"));
  EXPECT_TRUE(CardChild(0, "Details")->activeSelf());
  EXPECT_FLOAT_EQ(Card(0)->rect().sizeDelta.y, 772);
  EXPECT_EQ(TextOf(In(CardChild(0, "Row_1"), "Content")), "2. Game queue: place 8,990");
  EXPECT_TRUE(In(CardChild(0, "Row_0"), "Tick")->activeSelf());
  EXPECT_FALSE(In(CardChild(0, "Row_2"), "Tick")->activeSelf());
  // The clock moved back by a day: the figures stay at their full lengths.
  fakeClock->AddSeconds(-86400 - 600);
  Frames(2);
  EXPECT_EQ(TextOf(CardChild(0, "CreditedTxt")), "Game countdown: 7D 00:00:00");
  // Eight days on: every row done and the countdown gone.
  fakeClock->AddSeconds(86400 + 8 * 86400);
  Frames(2);
  EXPECT_FALSE(CardChild(0, "CreditedTxt")->activeSelf());
  EXPECT_TRUE(In(CardChild(0, "Row_2"), "Tick")->activeSelf());
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["ScheduleStep"], 4);
}

TEST_F(CashOutFlow, EachChannelTabShowsItsOwnProgressAndIcon) {
  Start();
  bag().AddMoney(700);
  save().Save("PersonAccount", std::string("acct"));
  OpenMoneyPage();
  Tap(CardChild(0, "BtnCashout"));
  EXPECT_EQ(SavedPage(1)["Platform_0"][0]["ScheduleStep"], 1);
  engine::Node* tabs = In(CashOut()->node(), "Tabs");
  Tap(In(tabs, "Tab_4"));
  EXPECT_EQ(CashOut()->mPlatformType, 4);
  EXPECT_TRUE(In(In(tabs, "Tab_4"), "tick")->activeSelf());
  EXPECT_FALSE(In(In(tabs, "Tab_0"), "tick")->activeSelf());
  EXPECT_EQ(CashOut()->CashOutBtnList[0]->Data->ScheduleStep, 0);
  EXPECT_EQ(CardChild(0, "ChannelIcon")->GetComponent<engine::Image>()->sprite, screens::CashOutChannelIcons()[4]);
  Tap(CardChild(0, "BtnCashout"));  // $400 left covers channel 4's $300 too
  EXPECT_EQ(SavedPage(1)["Platform_4"][0]["ScheduleStep"], 1);
  EXPECT_DOUBLE_EQ(bag().GetMoney(), 100);
  Tap(In(tabs, "Tab_0"));
  EXPECT_EQ(CashOut()->CashOutBtnList[0]->Data->ScheduleStep, 1);
  EXPECT_EQ(CardChild(0, "ChannelIcon")->GetComponent<engine::Image>()->sprite, screens::CashOutChannelIcons()[0]);
  // The channel carries over to the next opening.
  Tap(In(CashOut()->node(), "Tab_7"));
  Tap(In(CashOut()->node(), "Btn_Close"));
  OpenMoneyPage();
  EXPECT_EQ(CashOut()->mPlatformType, 7);
  // Every channel has its own drawn icon.
  const auto& icons = screens::CashOutChannelIcons();
  ASSERT_EQ(icons.size(), 11u);
  for (size_t i = 0; i < icons.size(); ++i) {
    EXPECT_TRUE(engine::HasProceduralSprite(icons[i]));
    for (size_t j = 0; j < i; ++j) EXPECT_NE(icons[i], icons[j]);
  }
}

TEST_F(CashOutFlow, TheGuideFingerPointsAtAReadyMoneyOffer) {
  Start();
  engine::Node* guide = In(Node("CashOutEntry"), "Guide");
  EXPECT_FALSE(guide->activeSelf());
  bag().AddMoney(300);
  Frames(1);
  EXPECT_TRUE(guide->activeSelf());
  bag().AddGold(5000000);  // gold covers a gold offer, but step 0 of gold never guides
  bag().AddMoney(-300);
  Frames(1);
  EXPECT_FALSE(guide->activeSelf());
  Tap(Node("GoldBox"));
  ASSERT_TRUE(IsOpen(CashOutPaths::CashOut));
  EXPECT_TRUE(CardChild(0, "BtnCashout")->activeSelf());
  EXPECT_FALSE(CardChild(0, "Guide")->activeSelf());
}

TEST_F(CashOutFlow, ReviewModeHidesEveryCashEntryPoint) {
  Start(/*normalMode=*/false);
  EXPECT_FALSE(In(Node("CashOutEntry"), "Button")->activeSelf());
  EXPECT_FALSE(In(Node("RedeemEntry"), "Button")->activeSelf());
  EXPECT_FALSE(Node("MoneyBox")->activeSelf());
  // A tap on the gold counter does nothing.
  driver.Handle({{"cmd", "tap"}, {"path", Node("GoldBox")->Path()}});
  Frames(2);
  EXPECT_TRUE(OpenDialogs().empty());
  // The platform switches to normal mode: the entry points come back.
  save().Save("isAudit", 1);
  EventMgr::ins()->pushEvent(EventName::EV_AUDIT);
  Frames(1);
  EXPECT_TRUE(In(Node("CashOutEntry"), "Button")->activeSelf());
  EXPECT_TRUE(In(Node("RedeemEntry"), "Button")->activeSelf());
  EXPECT_TRUE(Node("MoneyBox")->activeSelf());
  // And back to review mode with no event: the 2-second re-check catches it.
  save().Save("isAudit", 0);
  world.Advance(2.1, kFrame);
  EXPECT_FALSE(In(Node("CashOutEntry"), "Button")->activeSelf());
  world.Advance(100, 0.1f);
  EXPECT_EQ(world.FindNode("AuditStatusChangeDeal"), nullptr);
}

TEST_F(CashOutFlow, ADamagedSavedPageIsRepairedKeepingItsSoundRecords) {
  Start();
  // Channel 3 reached step 2; channel 5 is garbage and channel 9 is missing.
  nlohmann::json doc = nlohmann::json::parse(CashOutRecords::Serialize(
      CashOutRecords::Make(CashOutRecords::OffersOf(ExcelReader::ExchangeToolsConfig(), 1))));
  doc["Platform_3"][1]["ScheduleStep"] = 2;
  doc["Platform_3"][1]["NeedWatchAdTime"] = 27;
  doc["Platform_5"] = "garbage";
  doc.erase("Platform_9");
  save().Save("CashOutDatas_1", doc.dump());
  OpenMoneyPage();
  nlohmann::json page = SavedPage(1);
  EXPECT_EQ(page["Platform_3"][1]["ScheduleStep"], 2);
  EXPECT_EQ(page["Platform_3"][1]["NeedWatchAdTime"], 27);
  EXPECT_EQ(page["Platform_5"].size(), 4u);
  EXPECT_EQ(page["Platform_9"].size(), 4u);
  Tap(In(CashOut()->node(), "Tab_3"));
  EXPECT_EQ(CashOut()->CashOutBtnList[1]->Data->ScheduleStep, 2);
  EXPECT_EQ(TextOf(CardChild(1, "CashoutTipsTxt")), "Ads needed: 27");
}

}  // namespace
