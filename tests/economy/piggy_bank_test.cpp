// The piggy bank from the real start: paid spins fill the bar, a full bank
// opens itself every few spins until the player taps it, pays after an ad and
// empties, the progress dialog adds its boost, and review mode hides it.
#include <cmath>

#include "economy/const_lookup.h"
#include "economy/item_records.h"
#include "economy/ui_btn_bank.h"
#include "economy/ui_dialog_ad_bank.h"
#include "slot/game_fixture.h"

namespace {

using Prefs = std::unordered_map<std::string, engine::PreferencesStore::Value>;

Prefs Returning(int bank) { return {{"IsFirstEnterGame", 0}, {"item:1", 5000000.0}, {"BankProgress", bank}}; }

class PiggyBankTest : public SlotGameTest {
 protected:
  UIBtnBank* bank() { return UIBtnBank::instance(); }
  // The shipped payout: "bank_max" of gold ("bank_type" 1) or of money.
  static double Payout() { return ConstLookup::Float("bank_max"); }
  static int PayoutType() { return ConstLookup::Int("bank_type") == 1 ? ItemType::GOLD : ItemType::MONEY; }
  static std::string PayoutKey() { return "item:" + std::to_string(PayoutType()); }
  static double Held(GameSession& s) { return PayoutType() == ItemType::GOLD ? s.Gold() : s.bag()->GetMoney(); }
  // One paid spin to idle; a bank dialog that opens on the way is left open.
  bool Spin(GameSession& s) {
    if (!s.Tap(s.Path("btnSpin")).value("ok", false)) return false;
    for (double t = 0; t < 120; t += 0.25) {
      auto open = s.Dialogs();
      if (!open.empty()) {
        if (open.back()->DialogPath() == UIDialogADBank::Path) return true;
        s.Advance(0.6);
        s.CloseOneDialog();
        continue;
      }
      if (s.PickBonusEgg()) {  // a bonus game on the way is played as a player does
        s.Advance(0.1);
        continue;
      }
      if (s.game()->IsIdle()) return true;
      s.Advance(0.25);
    }
    return false;
  }
  bool BankOpen(GameSession& s) {
    auto open = s.Dialogs();
    return !open.empty() && open.back()->DialogPath() == UIDialogADBank::Path;
  }
};

TEST_F(PiggyBankTest, PaidSpinsFillTheBarToExactlyAHundred) {
  // The shipped A/B record's per-spin progress, whole percent.
  GameSession& probe = Start(Returning(0));
  ASSERT_NE(bank(), nullptr);
  const int per = bank()->addProgressValue;
  ASSERT_GT(per, 0);
  (void)probe;
  const int start = 100 - 2 * per - (per > 1 ? per / 2 : 1);
  GameSession& s = Start(Returning(start));
  ASSERT_TRUE(Spin(s));
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), start + per);
  EXPECT_EQ(s.Text(s.Path("PiggyBank") + "/progress/Text"), std::to_string(start + per) + "%");
  ASSERT_TRUE(Spin(s));
  // The third spin fills the bar, and the guide blinks from then on (until
  // the bank opens, as it may by itself during free spins won on the way).
  ASSERT_TRUE(s.Tap(s.Path("btnSpin")).value("ok", false));
  for (double t = 0; t < 10 && s.prefs().GetInt("BankProgress") < 100; t += 0.05) s.Advance(0.05);
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), 100) << start + 2 * per << " + " << per << " stops at 100";
  EXPECT_TRUE(s.world.FindNode("guide")->activeSelf()) << "a full bank blinks its guide";
  EXPECT_TRUE(s.RunToIdle());
}

TEST_F(PiggyBankTest, AFullBankOpensItselfAndPaysAfterTheAd) {
  GameSession& s = Start(Returning(100));
  s.prefs().SetKeepLedger(true);
  // autoDlg [3, 5]: the third spin opens it.
  ASSERT_TRUE(Spin(s));
  ASSERT_TRUE(Spin(s));
  EXPECT_FALSE(BankOpen(s));
  ASSERT_TRUE(Spin(s));
  ASSERT_TRUE(BankOpen(s));
  EXPECT_TRUE(s.game()->isBankDiaShow);
  const double before = Held(s);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  ASSERT_TRUE(s.RunToIdle());
  double banked = 0;
  for (const auto& e : s.prefs().Ledger())
    if (e.source == "bank" && e.item == PayoutType()) banked += e.delta;
  EXPECT_NEAR(banked, Payout(), 1e-6) << "\"bank_max\" of the \"bank_type\" currency";
  if (PayoutType() == ItemType::MONEY) {
    EXPECT_GE(Held(s), before + Payout() - 1e-6);
  }
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), 0);
  EXPECT_FALSE(s.game()->isBankDiaShow);
}

// Killed at any frame between the claim and the dialog's close, the bank is
// either still full and unpaid or paid and empty, never both nor neither,
// and a restart pays nothing again.
TEST_F(PiggyBankTest, APayoutSurvivesAKillAtEveryFrameOfItsClaim) {
  GameSession& s = Start(Returning(100));
  const double held = Held(s);
  ASSERT_TRUE(s.Tap(s.Path("PiggyBank") + "/btn").value("ok", false));
  s.Advance(1);
  ASSERT_TRUE(BankOpen(s));
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  std::vector<std::pair<std::unordered_map<std::string, engine::PreferencesStore::Value>, bool>> kills;
  for (int frame = 0; frame < 60 * 10 && (BankOpen(s) || frame < 60); ++frame) {
    s.Advance(GameSession::kFrame);
    auto snap = s.Snapshot();
    const auto stored = snap.find(PayoutKey());
    const double now = stored == snap.end() ? 0 : std::get<double>(stored->second);
    const bool paid = std::fabs(now - (held + Payout())) < 1e-3;
    EXPECT_EQ(std::get<int>(snap.at("BankProgress")), paid ? 0 : 100) << "frame " << frame << ": one commit";
    kills.emplace_back(std::move(snap), paid);
  }
  ASSERT_FALSE(BankOpen(s));
  ASSERT_TRUE(kills.back().second);
  for (size_t i = 0; i < kills.size(); ++i) {
    const bool edge = (i + 1 < kills.size() && kills[i].second != kills[i + 1].second) ||
                      (i > 0 && kills[i].second != kills[i - 1].second);
    if (!edge && i % 15) continue;
    GameSession& again = Start(kills[i].first);
    ASSERT_TRUE(again.RunToIdle());
    const bool paid = kills[i].second;
    EXPECT_NEAR(Held(again), paid ? held + Payout() : held, 1e-3) << "frame " << i;
    EXPECT_EQ(again.prefs().GetInt("BankProgress"), paid ? 0 : 100) << "still full, so still payable";
  }
}

TEST_F(PiggyBankTest, ClosingKeepsItFullAndATapStopsTheSelfOpening) {
  GameSession& s = Start(Returning(100));
  // The player taps the full bank and closes it without claiming.
  ASSERT_TRUE(s.Tap(s.Path("PiggyBank") + "/btn").value("ok", false));
  s.Advance(1);
  ASSERT_TRUE(BankOpen(s));
  ASSERT_TRUE(s.TapInDialog("Btn_Close"));
  s.Advance(1);
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), 100);
  EXPECT_TRUE(bank()->firstClick);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Spin(s));
    EXPECT_FALSE(BankOpen(s)) << "spin " << i;
  }
}

TEST_F(PiggyBankTest, TheProgressDialogAddsItsBoostAfterAnAd) {
  GameSession& s = Start(Returning(10));
  ASSERT_TRUE(s.Tap(s.Path("PiggyBank") + "/btn").value("ok", false));
  s.Advance(1);
  ASSERT_FALSE(s.Dialogs().empty());
  EXPECT_EQ(s.Dialogs().back()->DialogPath(), UIDialogADBankProgress::Path);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), 30) << "boost 0.2 = 20 %";
}

TEST_F(PiggyBankTest, ReviewModeHidesTheBank) {
  GameSession s(dir / "events-review.jsonl", Returning(50),
                R"({"ready_after":0.5,"preload":{"after":0.2},"audit_status":0,"attribution":{"after":2.0,"result":"fail"}})");
  s.RunToIdle();
  EXPECT_EQ(s.prefs().GetInt("isAudit", -1), 0);
  engine::Node* btn = s.world.FindNode("PiggyBank");
  ASSERT_NE(btn, nullptr);
  EXPECT_FALSE(btn->Find("btn")->activeSelf());
  ASSERT_TRUE(s.Tap(s.Path("btnSpin")).value("ok", false));
  s.RunToIdle();
  EXPECT_EQ(s.prefs().GetInt("BankProgress"), 50) << "no progress in review mode";
}

}  // namespace
