// The slot game from its real start (loading scene -> MainGame), played
// through the driver: bets, paid spins, line wins, free spins, auto spin, the
// top-up refusal, the rules pages, the saved board and restarts.
#include <cmath>
#include <cstdio>
#include <map>

#include "economy/const_lookup.h"
#include "slot/payline_evaluator.h"
#include "core/event_names.h"
#include "core/format.h"
#include "core/float_param.h"
#include "engine/ui/animation.h"
#include "features/train_coin_module.h"
#include "engine/ui/text.h"
#include "core/save_system.h"
#include "dialogs/ui_dialog_win.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/ui_dialog_bs_win.h"
#include "engine/ui/graphic.h"
#include "engine/resources.h"
#include "engine/ui/selectable.h"
#include "game_fixture.h"
#include "screens/ui_kit.h"
#include "slot/dialog_rule.h"

namespace {

// A board with no line win: even columns hold 1001..1005, odd ones
// 1006..1010 (neighbouring columns never share a type), the centre a Wild.
void QuietBoard(SlotBoard& b) {
  // Column 0 gives 1001..1005 from row 0 down and column 1 gives 1006..1010, so a run from the
  // left already breaks at the second column, whatever rows a line takes.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) b.Set(x, y, (x % 2 ? 1006 : 1001) + y, nullptr);
  // The Wild sits in column 2, behind that break, so it has no run to extend and the board still
  // pays nothing.
  b.Set(2, 2, Symbol::Wild, nullptr);
}

// Adds up the integer `field` of the events called `name`. An empty `type` matches any type. An
// event without the field counts as 0, so a renamed field shows up as a wrong sum, not as an
// error.
int64_t SumOf(const std::vector<nlohmann::json>& events, const std::string& name, const std::string& type,
              const std::string& field) {
  int64_t sum = 0;
  for (const auto& e : events) {
    if (e["name"] != name) continue;
    const auto& p = e["params"];
    if (!type.empty() && p.value("type", std::string()) != type) continue;
    // The reports carry numbers as text. std::stoll reads up to the first character that is no
    // digit, so "12.5" adds 12, and it throws on text that does not start with a number.
    sum += std::stoll(p.value(field, std::string("0")));
  }
  return sum;
}

TEST_F(SlotGameTest, RealStartGivesTheNewcomerGiftAndReportsTheHomePage) {
  GameSession& s = Start();
  ASSERT_EQ(s.world.activeSceneName(), "MainGame");
  ASSERT_NE(s.game(), nullptr);
  // Closes whatever dialogs the start opens; the balance is compared only after that.
  s.RunToIdle();
  const int gift = ConstLookup::Int(ConstSettings::new_rewards);
  EXPECT_EQ(s.Gold(), gift) << "the gift of \"new_rewards\" is paid once";
  EXPECT_EQ(s.prefs().GetInt("IsFirstEnterGame", -1), 0);
  auto ev = Events();
  bool home = false, audit = false;
  for (const auto& e : ev) {
    // `home` takes the answer of the last homepage_view, so a later report without first = "1"
    // would clear it; `audit` stays set once a match is seen.
    if (e["name"] == "homepage_view") home = e["params"]["first"] == "1";
    if (e["name"] == "audit_switch" && e["params"].contains("state")) audit = true;
  }
  EXPECT_TRUE(home);
  EXPECT_TRUE(audit) << "the slot controller reports the audit switch at start";
  s.Advance(2);  // the counter rolls up
  EXPECT_EQ(s.Text(s.Path("BetText")), "1,000");
  EXPECT_EQ(s.Text(s.Path("GoldText")), Format::N0(gift));

  // A second start pays no second gift.
  auto saved = s.Snapshot();
  // Start destroys the running session, so `s` dangles from here on. That is why the snapshot is
  // taken into `saved` beforehand.
  GameSession& again = Start(saved);
  again.RunToIdle();
  EXPECT_EQ(again.Gold(), gift);
}

TEST_F(SlotGameTest, BetButtonsWalkTheLadderAndStopAtItsEnds) {
  GameSession& s = Start();
  s.RunToIdle();
  std::string plus = s.Path("Btn_BetPlus"), minus = s.Path("Btn_BetMinus"), max = s.Path("Btn_MaxBet");
  // The parameter is a node name for "find", not a path as the taps take it. The lambda returns
  // the driver's "interactable" value.
  auto interactable = [&](const std::string& p) { return s.Do({{"cmd", "find"}, {"name", p}})["interactable"]; };
  EXPECT_EQ(interactable("Btn_BetMinus"), false) << "lowest bet";
  s.Tap(plus);
  s.Advance(0.1);
  // LastBet holds the position on the ladder, not the amount: 0 is a bet of 1,000, 1 is 2,000 and
  // 6 is 100,000.
  EXPECT_EQ(s.prefs().GetInt("LastBet"), 1);
  EXPECT_EQ(s.Text(s.Path("BetText")), "2,000");
  s.Tap(max);
  s.Advance(0.1);
  EXPECT_EQ(s.prefs().GetInt("LastBet"), 6);
  EXPECT_EQ(s.Text(s.Path("BetText")), "100,000");
  EXPECT_EQ(interactable("Btn_BetPlus"), false) << "highest bet";
  int changes = 0;
  // The count is compared straight after AddBet with no time advanced between, so the event has to
  // be raised inside the call.
  EventMgr::ins()->registEvent(EventName::EV_BET_CHANGE, s.game(), [&](const std::any&) { ++changes; });
  // Called directly because the plus button is disabled at the top and a tap could not get here.
  s.game()->AddBet(1);
  EXPECT_EQ(changes, 1) << "an add at the top keeps the bet and still announces it";
  EXPECT_EQ(s.prefs().GetInt("LastBet"), 6);
  s.Tap(minus);
  s.Advance(0.1);
  EXPECT_EQ(s.prefs().GetInt("LastBet"), 5);
}

TEST_F(SlotGameTest, APaidSpinTakesTheBetLandsAndSavesTheBoard) {
  GameSession& s = Start();
  s.RunToIdle();
  // Writes over the board the generator holds, which is the one the next spin lands on. The board
  // has to be set before the tap.
  QuietBoard(s.game()->Logic()->generator.board());
  // A copy by value: the comparisons further down, even those after the restart, must not follow
  // later changes to the live board.
  SlotBoard expected = s.game()->Board();
  double before = s.Gold();
  ASSERT_TRUE(s.Tap(s.Path("btnSpin"))["ok"].get<bool>());
  // The bet, the spin counter and the spinning flag are compared before any time is advanced, so
  // they must change with the tap and not with the landing.
  EXPECT_EQ(s.Gold(), before - 1000);
  EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), 1);
  EXPECT_TRUE(s.game()->IsSpining);
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_EQ(s.Gold(), before - 1000) << "a quiet board pays nothing";
  auto saved = nlohmann::json::parse(s.prefs().GetString("RollingResult"));
  // The cells are saved column by column, so cell (x, y) is entry x * 5 + y. Entry 7 is 1 * 5 + 2,
  // which is x = 1, y = 2.
  ASSERT_EQ(saved.size(), 25u);
  EXPECT_EQ(saved[7]["type"], expected.At(1, 2).type);
  EXPECT_EQ(saved[7]["x"], 1);
  EXPECT_EQ(saved[7]["y"], 2);
  // Compares what the reels show with the board set before the spin, cell by cell. Only the type
  // counts, as QuietBoard gives its cells no conf.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      Symbol* shown = s.game()->GetSymbol(x, y);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->GetData()->type, expected.At(x, y).type);
    }
  auto ev = Events();
  // The tap is reported as one bet of 1,000. A second report of the same spin would make this
  // 2,000.
  EXPECT_EQ(SumOf(ev, "homepage_spin", "", "consum"), 1000);

  // A restart shows the last board again, the centre as the Wild.
  GameSession& again = Start(s.Snapshot());
  // Runs in the second session, before any spin, so the symbols can come only from the saved keys.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      Symbol* shown = again.game()->GetSymbol(x, y);
      ASSERT_NE(shown, nullptr) << x << "," << y;
      EXPECT_EQ(shown->GetData()->type, expected.At(x, y).type) << x << "," << y;
    }
}

TEST_F(SlotGameTest, GoldNotAboveTheBetRefusesTheSpin) {
  GameSession& s = Start();
  s.RunToIdle();
  // A spin needs strictly more gold than the bet: 1,000 against a bet of 1,000 is refused, 1,001
  // is accepted.
  s.bag()->SetGold(1000);  // exactly the bet
  s.Tap(s.Path("btnSpin"));
  EXPECT_FALSE(s.game()->IsSpining);
  EXPECT_EQ(s.Gold(), 1000);
  EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), 0);
  // Gives the offer time to open; the refusal itself is already visible without it.
  s.Advance(1);
  ASSERT_EQ(s.Dialogs().size(), 1u);
  EXPECT_EQ(s.Dialogs()[0]->DialogPath(), "DialogAD/UIDialogADTreasure") << "the top-up offer";
  // A refused spin must not have set a reel in motion. Places without a reel hold null and are
  // skipped.
  for (auto& col : s.game()->MainReels)
    for (MainReel* r : col)
      if (r) {
        EXPECT_FALSE(r->IsRolling());
      }
  ASSERT_TRUE(s.TapInDialog("Btn_Close"));
  // The offer has to be gone completely before the next tap on the spin button.
  s.Advance(2.5);
  ASSERT_TRUE(s.Dialogs().empty());
  EXPECT_EQ(s.Gold(), 1000) << "closing the offer pays nothing";
  s.bag()->SetGold(1001);
  s.Tap(s.Path("btnSpin"));
  EXPECT_TRUE(s.game()->IsSpining) << "one gold above the bet is enough";
}

TEST_F(SlotGameTest, ALineWinIsHighlightedAndPaidOnce) {
  GameSession& s = Start();
  s.RunToIdle();
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  // Lines that merely begin on the top row can pay as well, because their first cells match too.
  // The total is therefore read from the game and not worked out here.
  for (int x = 0; x < 5; ++x) b.Set(x, 0, 1010, nullptr);  // the top row: five of 1010
  double before = s.Gold();
  s.Tap(s.Path("btnSpin"));
  s.Advance(5);  // landed, highlighted, not yet paid (1.2 s)
  float total = s.game()->LastLineTotal();
  ASSERT_GT(total, 0);
  // Above this limit the win would open its own dialog and be paid through it, and the plain
  // payment would go untested.
  ASSERT_LT(total, 10 * 1000) << "below the big win";
  EXPECT_FALSE(s.game()->GetPayLineInfo().empty());
  ASSERT_TRUE(s.RunToIdle());
  // Gold gets the total without its fraction, while LastWinGold keeps the total as it is. A total
  // of 444.4 adds 444 gold and is saved as 444.4.
  EXPECT_EQ(s.Gold(), before - 1000 + std::floor(total));
  EXPECT_FLOAT_EQ(s.prefs().GetFloat("LastWinGold"), total);
}

TEST_F(SlotGameTest, ABigWinAtExactlyTheThresholdShowsItsDialogAndPaysTheMultiplier) {
  GameSession& s = Start();
  s.RunToIdle();
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  for (int x = 0; x < 5; ++x) b.Set(x, 0, 1010, nullptr);
  // Measure the win, then put the big-win factor exactly on it.
  s.game()->CalcPaylineResult();
  float total = 0;
  // The bet is shared over the 45 lines, so each line stakes 1000 / 45 = 22.22 and pays that times
  // its rate. A rate of 9 pays 200.
  for (const PaylineInfo& l : s.game()->GetPayLineInfo()) total += 1000.f / 45.f * l.rewardConf->rate;
  auto& res = s.world.resources();
  auto cv = nlohmann::ordered_json::parse(res.LoadText("config/const_value").value());
  // The factor is counted in bets, so a total of 4,000 becomes "4". The text is the shortest one
  // that reads back as the same float, which keeps the win on the threshold and not just beside
  // it.
  cv["big_win"]["value"] = fmt::format("{}", total / 1000.f);
  res.OverrideText("config/const_value", cv.dump());
  // The table is loaded again so that the game reads the overridden text. This must happen before
  // the spin is judged.
  ConfigMgr::LoadConfig_S<ConstValueTable>("const_value");
  double before = s.Gold();
  s.Tap(s.Path("btnSpin"));
  // Waits at most 600 * 0.05 = 30 s and stops at the first dialog, before the test has closed or
  // tapped anything.
  for (int i = 0; i < 600 && s.Dialogs().empty(); ++i) s.Advance(0.05);
  ASSERT_EQ(s.Dialogs().size(), 1u);
  auto* dlg = dynamic_cast<UIDialogBSWin*>(s.Dialogs()[0]);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->DialogPath(), "DialogBSWin/BigWin");
  EXPECT_FLOAT_EQ(dlg->mData.rewardGold, total);
  EXPECT_EQ(s.Gold(), before - 1000) << "nothing is paid while the dialog is up";
  // Taken while the dialog is up. If the chain were still running under it, some of the waiting
  // steps would be used up during the next 5 s.
  size_t delays = s.game()->PendingDelays();
  s.Advance(5);
  EXPECT_TRUE(s.game()->IsPaused()) << "the chain stands still under the dialog";
  EXPECT_EQ(s.game()->PendingDelays(), delays);
  EXPECT_TRUE(s.game()->isWinDiaShow);
  // Claim: the multiplier strip stops on a drawn multiplier, which is paid.
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  // Waits up to 40 s for the claimed dialog to go away by itself. A dialog that opens above it is
  // closed here, as it would otherwise keep the loop waiting.
  for (int i = 0; i < 400 && !s.Dialogs().empty(); ++i) {
    if (s.Dialogs().back() != dlg) s.CloseOneDialog();
    s.Advance(0.1);
  }
  ASSERT_TRUE(dlg->floatData.has_value()) << "the claim drew a multiplier";
  float m = dlg->floatData->value;
  EXPECT_GE(m, 1.f);
  ASSERT_TRUE(s.RunToIdle());
  // The fraction is dropped once, after multiplying: 1000.6 * 2 pays 2001, while rounding down
  // first would pay 2000.
  EXPECT_EQ(s.Gold(), before - 1000 + std::floor(total * m)) << "the dialog's multiplier x" << m;
  // Undoes the threshold in the order it was set: the override goes first, then the table is read
  // again from the shipped text.
  res.ClearOverrides();
  ConfigMgr::LoadConfig_S<ConstValueTable>("const_value");
}

TEST_F(SlotGameTest, ThreeScattersStartFreeSpinsThatPayTheirSumAtTheEnd) {
  GameSession& s = Start();
  s.RunToIdle();
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  // The three scatters stand in columns 0, 2 and 4, on different rows and away from the centre
  // Wild, so their number alone starts the free spins.
  b.Set(0, 0, Symbol::Scatter, nullptr);
  b.Set(2, 4, Symbol::Scatter, nullptr);
  b.Set(4, 1, Symbol::Scatter, nullptr);
  double before = s.Gold();
  s.Tap(s.Path("btnSpin"));
  int freeSpins = 0, bets = 0;
  // Free spins raise the same event as paid ones, so isFreeSpin at the moment of the event decides
  // which counter grows.
  EventMgr::ins()->registEvent(EventName::EV_CLICK_SPIN, s.game(), [&](const std::any&) {
    ++(s.game()->isFreeSpin ? freeSpins : bets);
  });
  // -1 marks that free play has not been seen yet. The loop may end only after it was seen and is
  // over again; otherwise it would stop before the first free spin.
  double goldAtFree = -1;
  int spinsAtFree = -1;
  std::vector<std::string> dialogs;
  for (int i = 0; i < 4000 && !(goldAtFree >= 0 && !s.game()->isFreeSpin); ++i) {
    // Runs once, on the first pass in free play, and keeps the spin count that must then stand
    // still.
    if (s.game()->PlayingModel == PlayingModelType::Free && goldAtFree < 0) {
      goldAtFree = s.Gold();
      spinsAtFree = s.prefs().GetInt("TotalSpinNum");
      EXPECT_TRUE(s.world.FindNode("FreeSpinPanel")->activeSelf());
    }
    if (s.game()->PlayingModel == PlayingModelType::Free) {
      EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), spinsAtFree) << "free spins are not counted";
    }
    if (!s.Dialogs().empty()) {
      // A dialog that does not take its tap is still open on the next pass and is listed again.
      // The checks below therefore look for entries and do not count them exactly.
      dialogs.push_back(s.Dialogs().back()->DialogPath());
      s.Advance(0.6);
      s.CloseOneDialog();
    }
    s.PickBonusEgg();  // a bingo through the centre may start a bonus game
    s.Advance(0.1);
  }
  // The loop ends as soon as the free-spin flag drops; settling and late dialogs may still be to
  // come before the gold is final.
  ASSERT_TRUE(s.RunToIdle());
  ASSERT_GE(dialogs.size(), 2u);
  EXPECT_EQ(dialogs.front(), "DialogCongra/CongratulationFree");
  EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "DialogAD/UIDialogADMoreSpin"), dialogs.end());
  // With a table value of 5 for three scatters and an extra of 3, this would be 5 + 3 = 8 free
  // spins.
  EXPECT_EQ(freeSpins, PaylineEvaluator::GetFreeCount(ConfigMgr::Current(), 3) +
                           ConstLookup::Int(ConstSettings::free_spin_extre))
      << "three scatters' spins of \"free_spin\"; the claimed offer adds \"free_spin_extre\"";
  EXPECT_EQ(s.game()->PlayingModel, PlayingModelType::Base);
  EXPECT_FALSE(s.world.FindNode("FreeSpinPanel")->activeSelf());
  auto ev = Events();
  // Attribution reports of type 102 carry the gold credits. The sum covers the whole session, so
  // it includes the gift that was paid before `before` was read.
  int64_t credits = SumOf(ev, "attribution", "102", "number");
  // Free spins cost nothing: the only bet is the one that triggered them.
  EXPECT_EQ(SumOf(ev, "homepage_spin", "", "consum"), 1000);
  // The gift is taken out again for that reason. With a gift of 5,000 and credits of 7,000 the
  // balance moves by -1000 + 2000 = 1000.
  EXPECT_EQ(s.Gold() - before, -1000 + (credits - ConstLookup::Int(ConstSettings::new_rewards)))
      << "gold = gift - bet + every credit";
}

TEST_F(SlotGameTest, AutoSpinTenRunsElevenSpinsAndStops) {
  GameSession& s = Start();
  s.RunToIdle();
  int spins = 0;
  // Free spins that a landing may start raise this event too and must not count towards the run.
  EventMgr::ins()->registEvent(EventName::EV_CLICK_SPIN, s.game(), [&](const std::any&) {
    if (!s.game()->isFreeSpin) ++spins;
  });
  s.Tap(s.Path("Btn_Auto"));
  s.Advance(0.1);
  // The choices must be showing before one of them can be tapped.
  ASSERT_TRUE(s.world.FindNode("SpinDropUpBoxScroll")->activeInHierarchy());
  s.Tap(s.Path("Btn_10"));
  // Lets the run begin, so that RunToIdle does not find the game still idle and return at once.
  s.Advance(1);
  // Eleven spins with their dialogs can outlast the usual 120 s, so the limit is raised.
  ASSERT_TRUE(s.RunToIdle(600));
  EXPECT_EQ(spins, 11);
  EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), 11);
  // The normal spin button is back once the run has ended.
  EXPECT_TRUE(s.world.FindNode("btnSpin")->activeInHierarchy());
}

TEST_F(SlotGameTest, TheRulesDialogShowsEveryLineTwentyPerPage) {
  GameSession& s = Start();
  s.RunToIdle();
  s.Tap(s.Path("Btn_Rule"));
  s.Advance(0.2);
  ASSERT_EQ(s.Dialogs().size(), 1u);
  auto* rule = dynamic_cast<DialogRule*>(s.Dialogs()[0]);
  ASSERT_NE(rule, nullptr);
  // 45 lines at 20 a page make three pages, the last with 45 - 40 = 5.
  ASSERT_EQ(rule->PageCount(), 3);
  // Counts the active items, since a page may hold more items than it shows.
  auto visible = [](RulePagePayLine* p) {
    int n = 0;
    for (auto* i : p->items) n += i->node()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(visible(rule->Page(0)), 20);
  EXPECT_EQ(visible(rule->Page(1)), 20);
  EXPECT_EQ(visible(rule->Page(2)), 5);
  EXPECT_EQ(s.Text(s.Path("PageText")), "1/3");
  s.Tap(s.Path("Btn_Next"));
  s.Tap(s.Path("Btn_Next"));
  EXPECT_EQ(s.Text(s.Path("PageText")), "3/3");
  // The numbering goes on across pages: page index 2, item index 4 is 2 * 20 + 4 + 1 = 45.
  EXPECT_EQ(rule->Page(2)->items[4]->label->plainText(), "45");
  // Line 1 runs along row 2: every marker at 44 - 22 * 2.
  EXPECT_FLOAT_EQ(rule->Page(0)->items[0]->markers[3]->rect().anchoredPosition.y, 0);
  // Searched inside the dialog's own node, as other parts of the scene may have a button of the
  // same name.
  s.Tap(s.Dialogs()[0]->node()->Find("Btn_Close")->Path());
  s.Advance(0.2);
  EXPECT_TRUE(s.Dialogs().empty());
}

TEST_F(SlotGameTest, DamagedSavedStateStillStarts) {
  // `expectBet` is the saved position forced into the ladder's range 0..6: 99 becomes 6, -4
  // becomes 0 and 3 stays.
  struct Case {
    const char* board;
    int lastBet;
    int expectBet;
  };
  // The boards fail in three ways: text that does not parse, valid JSON whose entries are not
  // cells, and a cell whose column 9 lies outside the five columns.
  const Case cases[] = {{"{not json", 99, 6}, {"[1,2,3]", -4, 0}, {R"([{"type":1001,"x":9,"y":0}])", 3, 3}};
  for (const Case& c : cases) {
    std::unordered_map<std::string, engine::PreferencesStore::Value> prefs;
    prefs["IsFirstEnterGame"] = 0;
    prefs["RollingResult"] = std::string(c.board);
    prefs["LastBet"] = c.lastBet;
    // The gift is skipped here, so the gold comes from this key. It has to exceed 100,000, the bet
    // that position 6 plays at, or the spin below would be refused.
    prefs["item:1"] = 500000.0;
    GameSession& s = Start(prefs);
    s.RunToIdle();
    EXPECT_EQ(s.prefs().GetInt("LastBet"), c.expectBet) << c.board;
    Symbol* centre = s.game()->GetSymbol(2, 2);
    ASSERT_NE(centre, nullptr);
    // The centre is a Wild even though none of the three boards supplies one.
    EXPECT_EQ(centre->GetData()->type, Symbol::Wild);
    s.Tap(s.Path("btnSpin"));
    EXPECT_TRUE(s.game()->IsSpining) << "the game plays on: " << c.board;
    EXPECT_TRUE(s.RunToIdle());
  }
}

}  // namespace

namespace {
// A new player plays 500 paid spins, closing every dialog with its claim or
// close button; the balance is what the game's own reports say it is.
TEST_F(SlotGameTest, FiveHundredPaidSpinsKeepTheBalanceConsistent) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  int paid = 0;
  // A pass whose tap starts no paid spin does not count, so `guard` stops the test after 2,000
  // passes if the game keeps refusing.
  for (int guard = 0; paid < 500 && guard < 2000; ++guard) {
    int before = s.prefs().GetInt("TotalSpinNum");
    s.Tap(s.Path("btnSpin"));
    ASSERT_TRUE(s.RunToIdle(600)) << "spin " << paid << " never settled";
    // TotalSpinNum leaves out free spins, so one pass adds at most one here even if it played a
    // whole free sequence.
    if (s.prefs().GetInt("TotalSpinNum") > before) ++paid;
  }
  ASSERT_EQ(paid, 500);
  auto ev = Events();
  int64_t credits = SumOf(ev, "attribution", "102", "number");
  int64_t bets = SumOf(ev, "homepage_spin", "", "consum");
  EXPECT_EQ(bets, 500 * 1000);
  // The gift is part of the credits and the profile began with nothing, so unlike in the free-spin
  // test nothing is subtracted for it.
  EXPECT_EQ(static_cast<int64_t>(s.Gold()), credits - bets) << "start 0 + every credit - every bet";
  EXPECT_EQ(s.prefs().GetInt("TotalSpinNum"), 500);
  std::map<std::string, int> kinds;
  for (const auto& d : s.met) ++kinds[d];
  for (const auto& [k, n] : kinds) std::printf("  met %s x%d\n", k.c_str(), n);
  EXPECT_GE(kinds.size(), 2u) << "a long session meets several dialogs";
}
}  // namespace

namespace {
// Kills the game (the saved keys as they are at the end of a frame) at many
// moments of a spin's settlement and restarts it: the saved gold is always
// the reported credits minus the reported bets, and a restart neither pays
// anything again nor loses a credit.
class KillTest : public SlotGameTest {
 protected:
  // What one moment leaves behind: the saved keys to restart on, and the gold and reported sums
  // they are measured against. The values are copies and outlive the session.
  struct Kill {
    std::unordered_map<std::string, engine::PreferencesStore::Value> prefs;
    int64_t credits, bets;
    double gold;
    std::string when;
  };
  // No time passes between the snapshot, the sums and the gold, so all of them describe the same
  // moment. Advancing in between would make the later comparison meaningless.
  void Record(GameSession& s, const std::string& when) {
    auto ev = Events();
    kills.push_back({s.Snapshot(), SumOf(ev, "attribution", "102", "number"), SumOf(ev, "homepage_spin", "", "consum"),
                     s.Gold(), when});
  }
  // Plays one spin from idle, recording a kill every `every` seconds.
  void PlaySpin(GameSession& s, double every) {
    s.Tap(s.Path("btnSpin"));
    // `t` grows by `every` per pass, while the branches below may let other amounts of time run.
    // The times in the labels are therefore approximate.
    for (double t = 0; t < 300; t += every) {
      Record(s, fmt::format("{:.1f} s into the spin", t));
      if (!s.Dialogs().empty()) {
        s.Advance(0.6);
        // The dialog may have closed by itself during the 0.6 s; then there is nothing to record
        // under it or to close.
        if (s.Dialogs().empty()) continue;
        // Recorded before the closing tap, so this kill falls while the dialog still waits for its
        // answer.
        Record(s, fmt::format("{:.1f} s, under {}", t, s.Dialogs().back()->DialogPath()));
        s.CloseOneDialog();
      } else if (s.PickBonusEgg()) {
        Record(s, fmt::format("{:.1f} s, picking in the bonus game", t));
        s.Advance(0.3);
        continue;
      } else if (s.game()->IsIdle()) {
        // Reached only with no dialog open and no egg to pick, so the spin counts as settled when
        // nothing waits for the player either.
        return;
      }
      s.Advance(every);
    }
    std::string open;
    for (FDialog* d : s.Dialogs()) open += d->DialogPath() + " ";
    // FAIL leaves this method only, not the test that called it. The state is put in the message
    // because the session cannot be looked at later.
    FAIL() << "the spin never settled; open: " << open << " spinning " << s.game()->IsSpining << " free "
           << s.game()->isFreeSpin << " delays " << s.game()->PendingDelays() << " paused " << s.game()->IsPaused();
  }
  // A line win evaluated but not yet credited at the kill is owed and paid,
  // x1, when the game starts again; nothing else is paid.
  static int64_t Owed(const Kill& k) {
    // A missing key means no debt. The fraction is dropped as in the normal payment, so 444.4 is
    // owed as 444.
    auto it = k.prefs.find("OwedLineWin");
    return it == k.prefs.end() ? 0 : static_cast<int64_t>(std::get<double>(it->second));
  }
  void CheckRestarts() {
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_GE(kills.size(), 10u);
    for (const Kill& k : kills) {
      // Checks the saved moment itself before restarting: gold that differs from the reports here
      // was wrong already at the kill.
      EXPECT_EQ(static_cast<int64_t>(k.gold), k.credits - k.bets) << k.when;
      // The keys are copied into the new session, so playing on does not change the recorded kill.
      GameSession& again = Start(k.prefs);
      const double expect = k.gold + static_cast<double>(Owed(k));
      // Compared before RunToIdle, so a debt must be paid during the start. With 9,000 gold and
      // 444 owed, 9,444 is expected here and again after idling.
      EXPECT_EQ(again.Gold(), expect) << "restart after a kill " << k.when;
      again.RunToIdle();
      EXPECT_EQ(again.Gold(), expect) << "nothing is paid twice after a kill " << k.when;
      // Events reads the file of the latest start only, so credits reported before the kill are
      // not in this sum.
      EXPECT_EQ(SumOf(Events(), "attribution", "102", "number"), Owed(k)) << k.when;
      // The debt has to be cleared once paid, or the next start would pay it again.
      EXPECT_EQ(again.prefs().GetFloat("OwedLineWin", 0), 0.f) << k.when;
    }
  }
  std::vector<Kill> kills;
};

TEST_F(KillTest, ALineWinWithItsDialogSurvivesAKillAtEveryStage) {
  GameSession& s = Start();
  s.RunToIdle();
  // A first kill outside any spin. The gift is already in the saved keys, so a restart must not
  // pay it again.
  Record(s, "after the gift");
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  for (int x = 0; x < 5; ++x) b.Set(x, 0, 1001, nullptr);  // a big line win
  PlaySpin(s, 0.4);
  // The dialog's path is part of the label recorded under it, so searching the labels shows
  // whether a kill fell there.
  ASSERT_NE(std::find_if(kills.begin(), kills.end(), [](const Kill& k) { return k.when.find("BigWin") != std::string::npos || k.when.find("MegaWin") != std::string::npos; }), kills.end())
      << "the win shows its dialog";
  // If no kill had a debt, the restarts would pass without testing its payment.
  ASSERT_NE(std::find_if(kills.begin(), kills.end(), [](const Kill& k) { return Owed(k) > 0; }), kills.end())
      << "some kills fall while the win is owed";
  // Ends the played session, after which `s` must not be used; CheckRestarts works on the copies
  // in `kills`.
  session.reset();
  CheckRestarts();
}

TEST_F(KillTest, FreeSpinsAndBingosSurviveAKillAtEveryStage) {
  GameSession& s = Start();
  s.RunToIdle();
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  b.Set(0, 0, Symbol::Scatter, nullptr);
  b.Set(2, 4, Symbol::Scatter, nullptr);
  b.Set(4, 1, Symbol::Scatter, nullptr);
  // One call covers the free sequence as well, because it returns only when the game is idle. The
  // coarser step keeps the number of restarts down.
  PlaySpin(s, 1.0);
  // A few ordinary spins with eggs and bingos.
  for (int i = 0; i < 15; ++i) PlaySpin(s, 1.5);
  auto ev = Events();
  // The fixture's fixed seed makes the generated boards repeat, so the session can be relied on to
  // contain a bingo.
  EXPECT_GT(std::count_if(ev.begin(), ev.end(), [](const nlohmann::json& e) { return e["name"] == "bingo_slot"; }), 0)
      << "the session pays a bingo";
  EXPECT_GT(std::count_if(ev.begin(), ev.end(), [](const nlohmann::json& e) { return e["name"] == "free_game"; }), 0);
  session.reset();
  CheckRestarts();
}  // namespace

namespace {
// An egg that pays plays its prize display's settlement animation.
TEST_F(SlotGameTest, AnEggsSettlementAnimationPlaysOnItsPrize) {
  GameSession& s = Start();
  // Any cell of the board will do, as the egg is bound to it by hand and no spin is played.
  engine::Node* cell = s.world.FindNode("Symbol_0");
  ASSERT_NE(cell, nullptr);
  Symbol* symbol = cell->GetComponent<Symbol>();
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(symbol->DragonDragonCoin, nullptr);
  SymbolInfo egg;
  egg.type = Symbol::Egg;
  egg.carring = CarringInfo{CarringInfo::Gold, 2000};
  // The prize must be bound before the animation is run, as the animation belongs to the prize
  // display and not to the bare symbol.
  symbol->BoundSymbolInfo(egg);
  symbol->RunAni("jiesuan");
  auto* anim = symbol->DragonDragonCoin->node()->GetComponentInChildren<engine::Animator>();
  ASSERT_NE(anim, nullptr) << "the prize display has no animator";
  // No time is advanced, so the animator must enter the state inside RunAni.
  EXPECT_EQ(anim->currentState(), "jiesuan");
}
}  // namespace
}  // namespace

namespace {
// The total-win badge flashes when a free-spin sequence's sum lands: its
// animator plays "hit", the lit sprite shows 0.6 s later and the normal one
// 0.3 s after that.
TEST_F(SlotGameTest, AFreeSpinSequencesSumFlashesTheTotalWinBadge) {
  GameSession& s = Start();
  ASSERT_TRUE(s.RunToIdle());
  engine::Node* badge = s.world.FindNode("TotalWin");
  ASSERT_NE(badge, nullptr);
  auto* plate = badge->GetComponent<engine::Image>();
  auto* anim = badge->GetComponent<engine::Animator>();
  ASSERT_TRUE(plate && anim);
  EXPECT_EQ(plate->sprite, GameModule::kTotalWinSprite);
  SlotBoard& b = s.game()->Logic()->generator.board();
  QuietBoard(b);
  b.Set(0, 0, Symbol::Scatter, nullptr);
  b.Set(2, 4, Symbol::Scatter, nullptr);
  b.Set(4, 1, Symbol::Scatter, nullptr);
  s.Tap(s.Path("btnSpin"));
  bool exhibition = false;
  for (int i = 0; i < 4000 && !exhibition; ++i) {
    // Every free spin lands a small line win (three 1001 on the top row).
    if (s.game()->PlayingModel == PlayingModelType::Free && !s.game()->IsSpining) {
      // Set between two free spins for the next one. Row 0 becomes 1001 1001 1001 1006 1001, a run
      // of three, and QuietBoard leaves no scatter that could prolong the sequence.
      SlotBoard& next = s.game()->Logic()->generator.board();
      QuietBoard(next);
      for (int x = 0; x < 3; ++x) next.Set(x, 0, 1001, nullptr);
    }
    if (!s.Dialogs().empty()) {
      // Read before the dialog is closed. Once it is true, this pass still closes the dialog and
      // then the loop ends, leaving the flash to the next loop.
      exhibition = s.Dialogs().back()->DialogPath() == DialogRewardExhibition::path;
      s.Advance(0.6);
      EXPECT_NE(anim->currentState(), "hit") << "not before the sum has been collected";
      s.CloseOneDialog();
      continue;
    }
    s.PickBonusEgg();
    s.Advance(0.1);
  }
  ASSERT_TRUE(exhibition) << "the sequence's sum is shown";
  bool hit = false;
  for (int i = 0; i < 300 && !hit; ++i) {
    // Goes frame by frame, so the start of the flash is known to within 1/60 s and the waits below
    // can be measured from it.
    s.Advance(GameSession::kFrame);
    hit = anim->currentState() == "hit";
  }
  ASSERT_TRUE(hit) << "the badge's animator fired \"hit\" once the summary closed";
  EXPECT_EQ(plate->sprite, GameModule::kTotalWinSprite);
  // 0.65 s is just past the change at 0.6 s. Another 0.3 s makes 0.95 s, just past the change back
  // at 0.9 s.
  s.Advance(0.65);
  EXPECT_EQ(plate->sprite, GameModule::kTotalWinLitSprite) << "lit 0.6 s after the hit";
  s.Advance(0.3);
  EXPECT_EQ(plate->sprite, GameModule::kTotalWinSprite) << "normal again 0.3 s later";
  ASSERT_TRUE(s.RunToIdle());
  EXPECT_EQ(s.game()->PlayingModel, PlayingModelType::Base);
}

// The cash reward dialog (developer panel) sends its amount to the last-win
// display and then plays the same flash.
TEST_F(SlotGameTest, TheCashRewardDialogEndsWithTheTotalWinFlash) {
  // Must be set before Start, which hands the value to the session it builds.
  devControls = true;
  // The saved key marks the profile as no newcomer, so the gift does not get in the way.
  GameSession& s = Start({{"IsFirstEnterGame", 0}});
  ASSERT_TRUE(s.RunToIdle());
  auto* anim = s.world.FindNode("TotalWin")->GetComponent<engine::Animator>();
  ASSERT_TRUE(s.Tap(s.Path("Dev_Setting")).value("ok", false));
  s.Advance(0.6);
  ASSERT_TRUE(s.TapInDialog("Btn_ADWatch"));
  bool hit = false;
  // Up to 60 * 15 = 900 frames, 15 s, for the amount to arrive and the flash to follow.
  for (int i = 0; i < 60 * 15 && !hit; ++i) {
    s.Advance(GameSession::kFrame);
    hit = anim->currentState() == "hit";
  }
  EXPECT_TRUE(hit);
}
}  // namespace
