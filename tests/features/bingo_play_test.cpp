// The bingo billboard, its payout sequence and the bonus game on the real
// main screen: prizes shown and restored, the steps in order and timing, the
// bonus game played by taps, and restarts at every step of a payout.
#include <cmath>
#include <set>

#include "core/event_names.h"
#include "engine/object_pool.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"
#include "economy/const_lookup.h"
#include "economy/dialog_reward_exhibition.h"
#include "core/format.h"
#include "features/train_coin_module.h"
#include "main_screen_fixture.h"

namespace {
using bingo_test::AnswerTopDialog;
using bingo_test::TopDialog;
using bingo_test::TopDialogPath;
using bingo_test::MainScreen;

std::string TextOf(engine::Node* root, const char* child) {
  engine::Node* n = root->Find(child);
  auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
  return t ? t->text() : "<none>";
}

// Three prizes land on (1, 0) but two entries remain: the second money prize is added to the
// first, 2.5 + 1.5 = 4, and keeps its place ahead of the gold. "x2" therefore counts the kinds of
// prize in the cell, not the landings.
TEST_F(MainScreen, CellsShowTheirPrizesStackedAndARestartShowsTheSameBoard) {
  bb->InsertData(1, 0, {CarringInfo::Money, 2.5f});
  bb->InsertData(1, 0, {CarringInfo::Gold, 1200});
  bb->InsertData(1, 0, {CarringInfo::Money, 1.5f});
  bb->InsertData(3, 4, {CarringInfo::Gift, 1});
  bb->InsertData(2, 2, {CarringInfo::Gold, 5});  // the free centre takes nothing
  Advance(0.1);
  BingoItem* cell = bb->GetBingoItem(1, 0);
  ASSERT_EQ(cell->GetData().size(), 2u);
  EXPECT_EQ(cell->GetData()[0], (CarringInfo{CarringInfo::Money, 4.f}));
  EXPECT_EQ(TextOf(cell->node(), "Main"), "$4");
  EXPECT_EQ(TextOf(cell->node(), "Gold"), "1,200");
  EXPECT_EQ(TextOf(cell->node(), "Count"), "x2");
  EXPECT_TRUE(cell->EggIcon->activeSelf());
  EXPECT_NE(TextOf(bb->GetBingoItem(3, 4)->node(), "Main").find("+1"), std::string::npos);
  EXPECT_FALSE(bb->GetBingoItem(2, 2)->hasData());

  KillAndRestart();
  // The restart brings up a new screen, so the cell is looked up again rather than read through
  // the pointer taken before it.
  cell = bb->GetBingoItem(1, 0);
  ASSERT_EQ(cell->GetData().size(), 2u) << "every landing is saved at once";
  EXPECT_EQ(TextOf(cell->node(), "Main"), "$4");
  EXPECT_EQ(TextOf(cell->node(), "Gold"), "1,200");
  EXPECT_TRUE(bb->GetBingoItem(3, 4)->hasData());
}

TEST_F(MainScreen, DamagedSavedBoardStartsEmptyAndIsLogged) {
  auto saved = w->prefs().Snapshot();
  // The text breaks off inside its first object, so it is not valid JSON, and the entry it began
  // for X = 1 must not appear either: all 25 cells are expected empty.
  saved["BingoBillboardResult"] = std::string("[{\"X\": 1, \"Y\": oops");
  Boot(saved);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_FALSE(bb->GetBingoItem(x, y)->hasData());
  // The saved text is read straight after the landing with no time advanced, so the insert itself
  // has to replace the damaged text.
  bb->InsertData(0, 0, {CarringInfo::Gold, 10});
  EXPECT_NE(Save().LoadStr("BingoBillboardResult", "").find("\"X\":0"), std::string::npos) << "saving works again";
}

TEST_F(MainScreen, EggsLandedByTheReelsFlyToTheirCells) {
  // Spins until a board with eggs lands: every egg's prize ends in the cell
  // of its reel position, on screen and in the saved board.
  Bag().AddGold(1e7);
  ASSERT_NE(gm, nullptr);
  for (int spin = 0; spin < 40; ++spin) {
    ASSERT_TRUE(AdvanceUntil([&] { return gm->IsIdle(); }, 5));
    // The generator already holds the board that the coming spin will land, so the eggs are taken
    // from a copy made before DoSpin. The cells' prizes are copied before it too, as the starting
    // point for the comparison.
    const SlotBoard board = gm->Logic()->generator.board();
    std::vector<SymbolInfo> eggs;
    for (const SymbolInfo& c : board.cells())
      if (c.type == Symbol::Egg) eggs.push_back(c);
    std::array<std::array<std::vector<CarringInfo>, 5>, 5> before;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) before[x][y] = bb->GetBingoItem(x, y)->GetData();
    gm->DoSpin();
    ASSERT_TRUE(gm->IsSpining);
    // At most 1200 steps of 0.05 s, or 60 s of game time, for one spin. Dialogs are declined as
    // they appear, since an open one could keep the game from becoming idle.
    for (int i = 0; i < 1200 && !gm->IsIdle(); ++i) {
      Advance(0.05);
      AnswerTopDialog(false);
    }
    ASSERT_TRUE(gm->IsIdle());
    // A payout empties the board, so after a bingo the difference between before and after says
    // nothing about the landings. Such spins, and those without eggs, are passed over and the next
    // one is tried.
    if (eggs.empty() || bb->Logic().LastCheck().HasBingo()) continue;
    for (const SymbolInfo& e : eggs) {
      ASSERT_TRUE(e.carring.has_value());
      const auto& data = bb->GetBingoItem(e.x, e.y)->GetData();
      float had = 0, now = 0;
      // A cell can stack several kinds of prize, so only amounts of the egg's own kind are summed.
      // A cell with 10 gold and $3 that receives 5 gold gives had = 10 and now = 15, and the
      // difference of 5 is the egg's amount.
      for (const CarringInfo& c : before[e.x][e.y]) had += c.carring_type == e.carring->carring_type ? c.amount : 0;
      for (const CarringInfo& c : data) now += c.carring_type == e.carring->carring_type ? c.amount : 0;
      EXPECT_FLOAT_EQ(now - had, e.carring->amount) << e.x << "," << e.y;
      EXPECT_EQ(bb->Logic().GetData(e.x, e.y), data);
      EXPECT_EQ(&bb->Logic(), &gm->Logic()->billboard) << "one billboard for generation and play";
    }
    return;
  }
  FAIL() << "no spin without a bingo landed eggs";
}

TEST_F(MainScreen, AlmostCompleteLineMarksTheBillboardCellAndTheReelCell) {
  Land({{0, 4}, {1, 4}, {2, 4}, {3, 4}}, {CarringInfo::Gold, 10});  // row y = 4 misses (4, 4)
  Land({{0, 3}, {1, 3}}, {CarringInfo::Gold, 10});                    // row y = 3 misses three
  // With no complete line there is no sequence to play: the check has ended, and the markers are
  // set, by the time RunBingo returns, so no time is advanced here.
  RunBingo();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(hitBonus);
  EXPECT_TRUE(bb->GetBingoItem(4, 4)->IsAlmostShown());
  EXPECT_FALSE(bb->GetBingoItem(4, 3)->IsAlmostShown());
  EXPECT_TRUE(gm->HasAlmostTip(4, 4)) << "and the same reel cell";
  EXPECT_FALSE(gm->HasAlmostTip(4, 3));
  // The bingo that follows switches every marker off.
  Land({{4, 4}}, {CarringInfo::Gold, 10});
  RunBingo();
  PlayToEnd();
  EXPECT_FALSE(bb->GetBingoItem(4, 4)->IsAlmostShown());
  EXPECT_FALSE(gm->HasAlmostTip(4, 4));
}

// Two lines, one through the centre: every step in its order and at its time,
// the bonus game played by taps, the totals credited once, the board empty.
TEST_F(MainScreen, TwoLinesThroughTheCentreRunEveryStepInOrder) {
  bonus->CalcCarringFunc = [] { return CarringInfo{CarringInfo::Money, 5}; };
  LandTwoLines({CarringInfo::Gold, 100});
  bb->InsertData(4, 4, {CarringInfo::Money, 3});  // off the lines: cleared, not paid
  // Taken after the landings and before the check, so every later difference in the balances comes
  // from the payout alone.
  double gold0 = Bag().GetGold(), money0 = Bag().GetMoney();

  RunBingo();
  EXPECT_TRUE(bb->IsBingoRunning());
  ASSERT_EQ(bb->mBingoHitList.size(), 2u);
  EXPECT_EQ(bb->mBingoHitList[0].id, "3");
  EXPECT_EQ(bb->mBingoHitList[1].id, "6");
  // Collects the line effects playing now. The activeSelf test leaves out an effect that has been
  // switched off but is still a child of the layer, so the sizes below count visible lines only.
  auto lineEffects = [&] {
    std::vector<engine::Node*> out;
    // The lines play beside the billboard, in its parent.
    engine::Node* layer = w->FindNode("BingoBillboard")->parent();
    for (size_t i = 0; i < layer->childCount(); ++i) {
      engine::Node* c = layer->child(i);
      if (c->name() == "BingoLine" && c->activeSelf()) out.push_back(c);
    }
    return out;
  };
  // The waits below add up from RunBingo and stop just beside each expected moment: 0.95 and 1.05
  // s around the first line, 1.95 s after the second, 2.1 s after the first effect has had its
  // full second.
  Advance(0.95);
  EXPECT_TRUE(lineEffects().empty()) << "the first line lights up at 1.0 s";
  Advance(0.1);
  ASSERT_EQ(lineEffects().size(), 1u);
  EXPECT_FLOAT_EQ(lineEffects()[0]->rect().rotationZ, 90.f) << "row through the centre";
  Advance(0.9);
  EXPECT_EQ(lineEffects().size(), 2u) << "the second line at 1.9 s";
  Advance(0.15);
  ASSERT_EQ(lineEffects().size(), 1u) << "the first effect went back to the pool after 1 s";
  EXPECT_FLOAT_EQ(lineEffects()[0]->rect().rotationZ, 0.f) << "column x = 0 (the effect is upright)";
  EXPECT_EQ(bb->CurrentStep(), "ShowBingoLine");
  Advance(0.75);  // 2.85 s: the logo (1.0 + 0.9 x 2 = 2.8)
  EXPECT_EQ(bb->CurrentStep(), "ShowBingoLogo");
  EXPECT_TRUE(bb->BingoLogo->activeSelf());
  Advance(2.5);  // 5.35 s: logo gone, box opening
  EXPECT_FALSE(bb->BingoLogo->activeSelf());
  EXPECT_TRUE(bb->BingoRewardBox->activeSelf());
  Advance(0.5);  // 5.85 s: collecting
  EXPECT_EQ(bb->CurrentStep(), "CalcReward");
  Advance(0.75);  // the first cell (0, 2) has arrived in the box
  EXPECT_FLOAT_EQ(bb->mRewardGold, 100);
  EXPECT_EQ(TextOf(bb->BingoRewardBox, "GoldTxt"), "100");
  EXPECT_FALSE(bb->GetBingoItem(0, 2)->EggIcon->activeSelf()) << "an arrived cell hides its display";
  EXPECT_TRUE(bb->GetBingoItem(0, 2)->hasData()) << "... and keeps its prizes";
  Advance(1.0);  // 7.6 s: the centre paused the flights and called the bonus game
  EXPECT_EQ(bb->CurrentStep(), "BonusGame");
  // The centre cell is reached in the middle of the collection. The total so far is kept to show
  // that 2.5 s later, with the bonus game on screen, no further flight has added to it.
  float paused = bb->mRewardGold;
  Advance(2.5);
  ASSERT_TRUE(bonus->IsPlaying());
  ASSERT_TRUE(bonus->node()->activeInHierarchy()) << "the bonus screen is shown";
  EXPECT_FALSE(w->FindNode("BingoBillboard")->activeInHierarchy()) << "instead of the billboard";
  EXPECT_EQ(gm->PlayingModel, PlayingModelType::BonusGame);
  EXPECT_EQ(TextOf(bonus->node(), "LeftCount"), "3");
  EXPECT_EQ(bb->mRewardGold, paused) << "nothing flies during the bonus game";
  EXPECT_EQ(Save().LoadInt("EnterBingoTimes", 0), 1);

  // Three picks by taps; a cracked egg cannot be picked again.
  Tap(Egg(0));
  Tap(Egg(0));
  // Two taps on the same egg spend one pick, 3 to 2. The taps on eggs 5 and 11 then use up the
  // other two.
  EXPECT_EQ(bonus->mRemindCount, 2);
  Tap(Egg(5));
  Tap(Egg(11));
  EXPECT_EQ(TextOf(bonus->node(), "LeftCount"), "0");
  Advance(0.4);
  auto* face = Egg(5)->GetComponent<BonusItem>()->RewardDisplayer;
  EXPECT_TRUE(face->node()->activeSelf());
  EXPECT_EQ(TextOf(face->node(), "Money"), "$5.00");
  // Together with the 0.4 s above this is 0.7 s after the last pick, past the 0.5 s delay of the
  // offer.
  Advance(0.3);  // out of picks + 0.5 s: the offer of more picks
  ASSERT_EQ(TopDialogPath(), FeatureDialogs::kMoreTimePath);
  ASSERT_TRUE(Answer(true)) << "claimed: without an ad to play, the picks are granted all the same";
  ASSERT_TRUE(AdvanceUntil([&] { return bonus->mRemindCount == 2; }, 3)) << "\"bonus_extra_spin\" more picks";
  ASSERT_TRUE(AdvanceUntil([&] { return TopDialog() == nullptr; }, 3));
  Tap(Egg(0));  // a cracked egg is pickable again after the offer
  Tap(Egg(1));
  // Three free picks and two extra ones make five entries, although egg 0 was opened twice: the
  // list records picks, not distinct eggs. At $5 a pick that gives the 25 expected in the dialog.
  EXPECT_EQ(bonus->mOpenList.size(), 5u);
  ASSERT_TRUE(AdvanceUntil([&] { return TopDialog() != nullptr; }, 2));
  ASSERT_EQ(TopDialogPath(), FeatureDialogs::kRewardExhibitionPath) << "the offer comes once per game";
  ASSERT_EQ(UIPresenter::instance()->OpenDialogs().size(), 1u);
  auto* shown = dynamic_cast<DialogRewardExhibition*>(TopDialog());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->param().type, 2);
  // Gold takes the first place in the list even though no pick gave any, which is why the money is
  // at index 1.
  ASSERT_EQ(shown->param().itemlist.size(), 2u);
  EXPECT_EQ(shown->param().itemlist[1].type, ItemType::MONEY);
  EXPECT_FLOAT_EQ(shown->param().itemlist[1].amount, 25);
  EXPECT_DOUBLE_EQ(Bag().GetMoney(), money0) << "credited when the dialog ends";
  ASSERT_TRUE(Answer());
  ASSERT_TRUE(AdvanceUntil([&] { return Bag().GetMoney() > money0; }, 5));
  EXPECT_DOUBLE_EQ(Bag().GetMoney(), money0 + 25);
  // The flag is saved with the bonus credit and stays 1 until the lines are paid as well. A
  // restart in between finds it and does not pay the bonus game a second time.
  EXPECT_EQ(Save().LoadInt(BingoSaveKeys::BingoBonusPaid, 0), 1);

  // Back on the billboard, the collection goes on where it stopped.
  ASSERT_TRUE(AdvanceUntil([&] { return !bonus->node()->activeInHierarchy(); }, 3));
  EXPECT_TRUE(w->FindNode("BingoBillboard")->activeInHierarchy());
  EXPECT_EQ(bb->CurrentStep(), "CalcReward");
  // Less than the full 900 shows that flights are still to come, so the collection resumed instead
  // of jumping to its end.
  EXPECT_LT(bb->mRewardGold, 900);
  ASSERT_TRUE(AdvanceUntil([&] { return bb->CurrentStep() == "PopRewardDialog"; }, 10));
  // The row y = 2 and the column x = 0 have five cells each. Without the free centre that is 4 + 5
  // = 9 payments of 100, made by eight cells because (0, 2) lies on both lines.
  EXPECT_FLOAT_EQ(bb->mRewardGold, 900) << "eight cells, the shared one twice";
  EXPECT_EQ(TextOf(bb->BingoRewardBox, "GoldTxt"), "900");
  EXPECT_FALSE(bb->BingoRewardBox->activeSelf()) << "the box has closed";
  // After the first bonus game the controller asks for a rating: declined.
  ASSERT_TRUE(AdvanceUntil(
      [&] {
        // The condition also acts: a dialog other than the reward is declined here, since the
        // reward dialog would otherwise stay behind it and the wait would run out.
        if (TopDialog() && TopDialogPath() != FeatureDialogs::kRewardExhibitionPath) AnswerTopDialog(false);
        return TopDialogPath() == FeatureDialogs::kRewardExhibitionPath;
      },
      5));
  shown = dynamic_cast<DialogRewardExhibition*>(TopDialog());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->param().type, 3);
  const std::vector<Item> list = shown->param().itemlist;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].type, ItemType::GOLD);
  EXPECT_FLOAT_EQ(list[2].amount, 900);
  // Collecting into the box only adds up a total. The balance is still untouched while the dialog
  // is open, and the board keeps its prizes, so a restart at this point can pay the lines again
  // from the saved board.
  EXPECT_DOUBLE_EQ(Bag().GetGold(), gold0);
  EXPECT_TRUE(bb->Logic().hasData(0, 2)) << "nothing cleared before the credit";
  ASSERT_TRUE(Answer());
  ASSERT_TRUE(AdvanceUntil([&] { return Bag().GetGold() > gold0; }, 5));
  EXPECT_DOUBLE_EQ(Bag().GetGold(), gold0 + 900);
  EXPECT_EQ(Save().LoadStr("BingoBillboardResult", ""), "[]") << "emptied in the frame of the credit";
  EXPECT_EQ(Save().LoadInt(BingoSaveKeys::BingoBonusPaid, 0), 0);
  EXPECT_FALSE(ended);
  // 1.6 s is just over the 1.5 s of the clean-up. The credit and the emptied save come first, and
  // only then does the sequence report its end.
  Advance(1.6);  // clean-up: 0.8 s + 0.7 s
  EXPECT_TRUE(ended);
  EXPECT_TRUE(hitBonus);
  EXPECT_FALSE(bb->IsBingoRunning());
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_FALSE(bb->GetBingoItem(x, y)->hasData()) << x << "," << y;
  EXPECT_TRUE(bb->Logic().TargetLines().empty());
  EXPECT_DOUBLE_EQ(Bag().GetMoney(), money0 + 25) << "the money cell off the lines is cleared, not paid";
}

TEST_F(MainScreen, JackpotPickOpensItsDialogAndPaysTheDrawnValueAsMoney) {
  int n = 0;
  // The counter makes the first pick the Grand and each later one 40 gold. The column pays gold as
  // well, so the jackpot is the only source of money and the final balance can be checked against
  // its value alone.
  bonus->CalcCarringFunc = [&n] {
    return n++ == 0 ? CarringInfo{CarringInfo::Grand, 1} : CarringInfo{CarringInfo::Gold, 40};
  };
  Land({{2, 0}, {2, 1}, {2, 3}, {2, 4}}, {CarringInfo::Gold, 1});  // column x = 2, through the centre
  double money0 = Bag().GetMoney();
  RunBingo();
  Advance(11);  // past the bonus transition, which blocks taps while it covers the screen
  ASSERT_TRUE(bonus->IsPlaying());
  Tap(Egg(3));
  ASSERT_TRUE(AdvanceUntil([&] { return TopDialog() != nullptr; }, 1));
  ASSERT_EQ(TopDialogPath(), FeatureDialogs::kJackpotPath);
  auto* jackpot = dynamic_cast<UIDialogWin*>(TopDialog());
  ASSERT_NE(jackpot, nullptr);
  EXPECT_EQ(jackpot->mData.type, CarringInfo::Grand);
  // "grand_1" .. "grand_2" times the jackpot attenuation at this balance.
  const double factor = Bag().calcAttenuation(ConstLookup::Str("jackpot_weight_id"));
  float value = jackpot->mData.rewardGold;
  EXPECT_GE(value, ConstLookup::Float("grand_1") * factor - 0.01);
  EXPECT_LT(value, ConstLookup::Float("grand_2") * factor + 0.01);
  // This points to the pick's own data rather than a copy, so the drawn value becomes visible
  // through it once the dialog is answered. Until then the amount is the 1 that CalcCarringFunc
  // returned.
  auto pick = Egg(3)->GetComponent<BonusItem>()->Data();
  EXPECT_FLOAT_EQ(pick->amount, 1) << "until the dialog answers";
  ASSERT_TRUE(Answer());
  ASSERT_TRUE(AdvanceUntil([&] { return pick->amount != 1; }, 5));
  EXPECT_FLOAT_EQ(pick->amount, value);
  PlayToEnd();  // declines the offer
  ASSERT_TRUE(ended);
  EXPECT_NEAR(Bag().GetMoney(), money0 + value, 0.01);
}

TEST_F(MainScreen, WithoutItsDialogsTheSequenceNeverStalls) {
  // No dialog presenter: every dialog is skipped (logged), the offer counts
  // as declined, and every credit still happens once.
  w->DestroyImmediate(w->FindNode("UIPresenter"));
  ASSERT_EQ(UIPresenter::instance(), nullptr);
  bonus->CalcCarringFunc = [] { return CarringInfo{CarringInfo::Mini, 1}; };
  LandTwoLines({CarringInfo::Money, 2});
  double money0 = Bag().GetMoney();
  RunBingo();
  PlayToEnd();
  ASSERT_TRUE(ended);
  // Three picks and no more, because the declined offer adds none.
  EXPECT_EQ(bonus->mOpenList.size(), 3u);
  double jackpots = 0;
  for (const auto& p : bonus->mOpenList) jackpots += p.jackpotValue;
  EXPECT_GE(jackpots, 3 * ConstLookup::Float("mini_1") * Bag().calcAttenuation(ConstLookup::Str("jackpot_weight_id")) - 0.03);
  // The lines pay 9 x 2 = 18, with the shared cell counted twice, and the three Mini values are
  // added to that. No gold was landed or picked, so everything arrives as money.
  EXPECT_NEAR(Bag().GetMoney(), money0 + 18 + jackpots, 0.01);
  EXPECT_EQ(Save().LoadStr("BingoBillboardResult", ""), "[]");
}

TEST_F(MainScreen, SplitCopiesFlyToTheNeighboursAndSpendOneChargePerEgg) {
  // This local count hides the fixture's flag of the same name; here it counts the calls that
  // report the end of the skill.
  int updates = 0, ended = 0;
  bb->UpdateSkillTimes = [&] { ++updates; };
  bb->UnActiatedSkill = [&] { ++ended; };
  bb->SetSkillSpiltRemainTime(2);
  bb->InsertData(0, 0, {CarringInfo::Gold, 7});  // corner: two copies
  EXPECT_FALSE(bb->GetBingoItem(1, 0)->hasData()) << "copies land when their flight arrives";
  Advance(1.0);
  EXPECT_EQ(bb->GetBingoItem(1, 0)->GetData(), (std::vector<CarringInfo>{{CarringInfo::Gold, 7}}));
  EXPECT_EQ(bb->GetBingoItem(0, 1)->GetData(), (std::vector<CarringInfo>{{CarringInfo::Gold, 7}}));
  // Three cells have received a prize but only one charge is gone: landing copies neither spend
  // charges nor split again. Otherwise the copy on (1, 0) would have used up the second one.
  EXPECT_EQ(bb->SkillSpiltRemainTime(), 1);
  // The neighbours of (2, 1) are (1, 1), (3, 1), (2, 0) and the centre (2, 2), which takes
  // nothing. This egg spends the last charge, so the end of the skill is reported once.
  bb->InsertData(2, 1, {CarringInfo::Money, 1});  // next to the centre: three copies
  Advance(1.0);
  EXPECT_FALSE(bb->GetBingoItem(2, 2)->hasData());
  EXPECT_TRUE(bb->GetBingoItem(1, 1)->hasData());
  EXPECT_TRUE(bb->GetBingoItem(3, 1)->hasData());
  EXPECT_TRUE(bb->GetBingoItem(2, 0)->hasData());
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(bb->IsSKillSpiltActivating());
  KillAndRestart();
  EXPECT_TRUE(bb->GetBingoItem(3, 1)->hasData()) << "copies are saved when they land";
  EXPECT_EQ(bb->SkillSpiltRemainTime(), 0);
}

// A restart at any moment of a payout (bonus game included) neither pays
// twice nor loses a credit: the unpaid rest is paid by the next check.
TEST_F(MainScreen, KillAtEveryStepPaysEverythingExactlyOnce) {
  // Builds a condition for one step name. It captures the fixture and not bb, so it reads the
  // current billboard whenever it is called; the table below is built once but is used on the new
  // screen of each Boot.
  auto step = [this](const char* name) { return [this, name] { return bb->CurrentStep() == name; }; };
  auto bonusPaid = [this] { return Save().LoadInt(BingoSaveKeys::BingoBonusPaid, 0) == 1; };
  auto dialogOpen = [] { return UIPresenter::instance() && !UIPresenter::instance()->OpenDialogs().empty(); };
  // The entries follow the order of the payout. Some steps occur twice, so the step name is not
  // enough: CalcReward and BonusGame are told apart by the collected gold, by whether the game is
  // playing, or by the saved flag of the bonus credit.
  const std::vector<std::pair<const char*, std::function<bool()>>> killWhen = {
      {"lines lighting up", step("ShowBingoLine")},
      {"logo", step("ShowBingoLogo")},
      {"box opening", step("ShowBingoReward")},
      {"collecting", [=, this] { return step("CalcReward")() && bb->mRewardGold > 0; }},
      {"bonus logo", [=, this] { return step("BonusGame")() && !bonus->IsPlaying(); }},
      {"picking", [=, this] { return bonus->IsPlaying() && bonus->mOpenList.size() == 2; }},
      {"offer shown", [=, this] { return bonus->IsPlaying() && dialogOpen(); }},
      {"bonus credited, screen switching back", [=, this] { return step("BonusGame")() && bonusPaid(); }},
      {"collecting after the bonus", [=, this] { return step("CalcReward")() && bonusPaid(); }},
      {"box closing", step("HideBingoReward")},
      {"reward dialog open", [=, this] { return step("PopRewardDialog")() && dialogOpen(); }},
      {"credited, clearing", step("Clear")},
      {"finished", [this] { return ended; }},
  };
  for (const auto& [what, when] : killWhen) {
    SCOPED_TRACE(what);
    // Each case starts from an empty profile, so neither prizes nor the paid flag of the case
    // before can reach it.
    Boot({});
    bonus->CalcCarringFunc = [] { return CarringInfo{CarringInfo::Money, 5}; };
    LandTwoLines({CarringInfo::Gold, 100});
    double gold0 = Bag().GetGold(), money0 = Bag().GetMoney();
    RunBingo();
    // Played with taps, every dialog answered as it comes, until the kill.
    bool reached = false;
    int next = 0;
    for (int i = 0; i < 1200 && !reached; ++i) {
      Advance(0.05);
      // Tested right after the time step and before any tap or answer, so the kill hits the state
      // just reached and not one already moved on by the player.
      reached = when();
      if (reached) break;
      // One tap every fourth step, or 0.2 s, going round the twelve eggs. The offer of more picks
      // is declined by the answer below, so a game played through has exactly three picks.
      if (bonus->IsPlaying() && bonus->mRemindCount > 0 && bonus->node()->activeInHierarchy() && i % 4 == 0)
        Tap(Egg(next++ % 12));
      AnswerTopDialog(false);
    }
    ASSERT_TRUE(reached);
    // Kept before the restart, because after the second run ended is true in every case and no
    // longer tells whether the first payout had finished.
    bool wasDone = ended;
    KillAndRestart();
    // The bonus game belongs to the new screen, so the fixed prize has to be set on it again; the
    // expected $15 depends on it.
    bonus->CalcCarringFunc = [] { return CarringInfo{CarringInfo::Money, 5}; };
    // The next spin's check pays what is left.
    RunBingo();
    PlayToEnd();
    ASSERT_TRUE(ended);
    if (wasDone) {
      EXPECT_FALSE(bb->Logic().LastCheck().HasBingo());
    }
    // Gold collected before the kill was only a running total. Killed with 300 in the box, the
    // first run credits nothing and the second pays the full 900; killed after the credit, the
    // saved board is empty and the second pays nothing.
    EXPECT_DOUBLE_EQ(Bag().GetGold(), gold0 + 900) << "the lines paid once";
    // Picks of an interrupted game are dropped: after two picks, $10 shown but not credited, the
    // second run plays a new game and pays 3 x 5 = 15. Once the bonus is credited, the saved flag
    // keeps the second run from paying it again.
    EXPECT_DOUBLE_EQ(Bag().GetMoney(), money0 + 15) << "one bonus game paid";
    EXPECT_EQ(Save().LoadStr("BingoBillboardResult", ""), "[]");
    EXPECT_EQ(Save().LoadInt(BingoSaveKeys::BingoBonusPaid, 0), 0);
  }
}

TEST_F(MainScreen, JackpotMeterRollsFromMinToMaxAndHidesInReview) {
  engine::Node* meter = w->FindNode("Jackpots");
  ASSERT_NE(meter, nullptr);
  EXPECT_FALSE(meter->activeSelf()) << "review mode (no audit status yet): no cash values";
  EXPECT_EQ(meter->Find("Jackpot_Minor"), nullptr) << "the Minor has no line";
  auto saved = w->prefs().Snapshot();
  saved["isAudit"] = 1;
  Boot(saved);
  // Boot builds a new screen, so the meter is looked up again before it is used.
  meter = w->FindNode("Jackpots");
  auto* roll = meter->GetComponent<UIElementBounsRoll>();
  ASSERT_TRUE(meter->activeSelf());
  EXPECT_EQ(TextOf(meter->Find("Jackpot_Grand"), "JackpotText"), "$500.00");
  Advance(15);
  EXPECT_NEAR(roll->GetCurBounsValue(UIElementBounsRoll::Mini), 10, 0.1) << "half of 30 s: half way 5..15";
  EXPECT_NEAR(roll->GetCurBounsValue(UIElementBounsRoll::Grand), 575, 1) << "15 of 100 s over 500..1000";
  std::string grand = TextOf(meter->Find("Jackpot_Grand"), "JackpotText");
  EXPECT_EQ(grand.substr(0, 4), "$575");
  EXPECT_EQ(grand.back(), '0');
  // 30.1 s in all: the Mini has started over and run for 0.1 s, 5 + 10 x 0.1 / 30 = 5.03, which is
  // below the 5.1 allowed.
  Advance(15.1);
  EXPECT_LT(roll->GetCurBounsValue(UIElementBounsRoll::Mini), 5.1) << "the Mini starts again from its minimum";
  // A number that is none of the meter's kinds gives 0.
  EXPECT_EQ(roll->GetCurBounsValue(7), 0);
  // Frame by frame, in short and long frames and across the Mini's restart,
  // each line shows exactly its value's dollar text with tenths.
  const std::pair<UIElementBounsRoll::BounsType, const char*> lines[] = {
      {UIElementBounsRoll::Grand, "Jackpot_Grand"}, {UIElementBounsRoll::Major, "Jackpot_Major"},
      {UIElementBounsRoll::Mini, "Jackpot_Mini"}};
  // The 300 long frames cover 75 s, more than two full runs of the Mini, so its restart is met
  // between frames as well. The short frames before and after cover 5 s each.
  for (float frame : {1.f / 60.f, 0.25f, 1.f / 60.f}) {
    for (int i = 0; i < 300; ++i) {
      Advance(frame, frame);
      for (const auto& [kind, name] : lines) {
        const double v = roll->GetCurBounsValue(kind);
        const std::string text = TextOf(meter->Find(name), "JackpotText");
        // The text has tenths followed by a fixed zero, so 575.3 reads "$575.30". The value and
        // the text are read after the same frame and must agree exactly.
        ASSERT_EQ(text, "$" + Format::N1(v) + "0") << name << " at " << v;
      }
    }
  }
  // Back to review mode: hidden and idle.
  Save().Save("isAudit", 0);
  // The saved value is changed first and the event sent second, so the meter finds the new status
  // when it handles the event. It hides within that call, with no frame in between.
  w->FindNode("Jackpots")->GetComponent<UIElementBounsRoll>()->pushEv(EventName::EV_AUDIT);
  EXPECT_FALSE(meter->activeSelf());
}

TEST_F(MainScreen, BackgroundTrainRunsEveryEightToTwelveSpins) {
  auto* train = w->FindNode("BgTrain")->GetComponent<ScriptBgTrain>();
  ASSERT_NE(train, nullptr);
  std::vector<int> runs;
  for (int i = 0; i < 60; ++i) {
    // Read before the event, because handling the event changes the counter.
    bool departs = train->mCounter <= 0;
    train->pushEv(EventName::EV_ROLLING_START);
    if (departs) runs.push_back(i);
    Advance(0.05);
  }
  ASSERT_GE(runs.size(), 5u);
  for (size_t i = 1; i < runs.size(); ++i) {
    // A wait of n spins puts n + 1 between two departures, since the train leaves on the spin
    // after the count has run out: 8 gives 9 and 12 gives 13.
    EXPECT_GE(runs[i] - runs[i - 1], 9);
    EXPECT_LE(runs[i] - runs[i - 1], 13);
  }
  Advance(2);
  EXPECT_EQ(train->Anim->currentState(), "bg_chixu");
}

}  // namespace
