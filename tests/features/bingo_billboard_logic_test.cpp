/*
 * Checks a 5 x 5 prize board that persists itself through Save(). A typical round calls
 * CalcAvaiblePos to choose landing cells, puts prizes there with InsertData, looks for full lines
 * with CheckBingo, works out the payout and then calls ClearAfterBingo. Spin counters, target
 * lines, banned cells and cell contents go into separate saved keys, which several tests read back
 * or damage on purpose. Config overrides and saved values that Init should see must be set before
 * the first call of Board(), because that call initialises the shared board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/log.h"
#include "feature_fixture.h"
#include "features/bingo_billboard_logic.h"

namespace {
using feature_test::FeatureTest;

const CarringInfo kMoney{CarringInfo::Money, 1.5f};
const CarringInfo kGold{CarringInfo::Gold, 100};
const CarringInfo kGift{CarringInfo::Gift, 1};

bool Has(const std::vector<BoardPos>& v, BoardPos p) { return std::find(v.begin(), v.end(), p) != v.end(); }

// Initialises its board on first use, not in SetUp, which lets a test prepare tables and saved
// values beforehand. Tests reach the board through Board(); touching the member directly could
// meet it before Init.
class BillboardTest : public FeatureTest {
 protected:
  BingoBillboardLogic& Board() {
    if (!initialised) {
      Bag();
      board.Init();
      initialised = true;
    }
    return board;
  }
  // Uses AddCarring, which places the prize without the split skill that InsertData applies, so
  // the filled cells are exactly those listed.
  void Fill(std::initializer_list<BoardPos> cells, CarringInfo info = kGold) {
    for (BoardPos p : cells) Board().AddCarring(p.x, p.y, info);
  }
  BingoBillboardLogic board;
  bool initialised = false;
};

TEST_F(BillboardTest, CellKeepsOneSortedEntryPerType) {
  auto& b = Board();
  b.AddCarring(1, 1, kGift);
  b.AddCarring(1, 1, kMoney);
  b.AddCarring(1, 1, kMoney);
  // Two prizes of 1.5 merge into one entry of 3, and money precedes the gift although the gift was
  // added first.
  EXPECT_EQ(b.GetData(1, 1), (BingoBillboardLogic::Cell{{CarringInfo::Money, 3.f}, {CarringInfo::Gift, 1.f}}));
  b.AddCarring(2, 2, kMoney);
  EXPECT_FALSE(b.hasData(2, 2));  // the centre never holds a prize
  // Coordinates run from 0 to 4. A cell off the board throws, while the centre is silently
  // ignored.
  EXPECT_THROW(b.AddCarring(5, 0, kMoney), std::out_of_range);
}

TEST_F(BillboardTest, SplitCopiesToEveryNeighbourButTheCentre) {
  auto& b = Board();
  struct {
    BoardPos at;
    int copies;
  } cases[] = {{{0, 0}, 2}, {{4, 4}, 2}, {{0, 2}, 3}, {{2, 1}, 3}, {{1, 1}, 4}};
  // One charge for each case: every insertion uses one up, so the skill is spent exactly when the
  // loop ends.
  b.SkillSpiltRemainTime = 5;
  for (auto c : cases) {
    InsertResult r = b.InsertData(c.at.x, c.at.y, kMoney);
    ASSERT_TRUE(r.split);
    EXPECT_EQ(r.copyCount, c.copies) << c.at.x << "," << c.at.y;
    // Entries are read up to copyCount alone, as the count tells how many copies belong to this
    // insertion.
    for (int i = 0; i < r.copyCount; ++i) {
      EXPECT_FALSE(r.copies[i].to.IsCentre());
      EXPECT_EQ(r.copies[i].info, kMoney);
    }
  }
  EXPECT_EQ(b.SkillSpiltRemainTime, 0);
  EXPECT_FALSE(b.IsSKillSpiltActivating());
  InsertResult after = b.InsertData(3, 3, kGold);
  EXPECT_FALSE(after.split);
  EXPECT_EQ(after.copyCount, 0);

  // Up, down, left, right; applying the copies adds the same prize there.
  BingoBillboardLogic fresh;
  fresh.Init();
  fresh.SkillSpiltRemainTime = 1;
  InsertResult r = fresh.InsertData(1, 3, kGold);
  // The single charge was used by this insertion, so the result itself reports the end of the
  // skill.
  EXPECT_TRUE(r.skillEnded);
  std::vector<BoardPos> to;
  for (int i = 0; i < r.copyCount; ++i) to.push_back(r.copies[i].to);
  EXPECT_EQ(to, (std::vector<BoardPos>{{1, 4}, {1, 2}, {0, 3}, {2, 3}}));
  fresh.ApplySplitCopies(r);
  EXPECT_EQ(fresh.GetData(1, 4), (BingoBillboardLogic::Cell{kGold}));
}

TEST_F(BillboardTest, CycleCountsSpinsAndForcesTheTargetLines) {
  auto& b = Board();  // bingo_time [3, 3]
  // The limit drawn from [3, 3] is 3, so three spins count up as ordinary ones and the fourth call
  // forces the lines.
  for (int spin = 1; spin <= 3; ++spin) {
    b.CalcAvaiblePos(2);
    EXPECT_EQ(Save().LoadInt("BingoCurSpinStep"), spin);
    EXPECT_EQ(b.GetFillPos(), nullptr);
    EXPECT_EQ(b.GetAvaiblePos().size(), 2u);
    for (BoardPos p : b.GetAvaiblePos()) {
      EXPECT_FALSE(p.IsCentre());
      EXPECT_FALSE(Has(b.BanList(), p));
    }
  }
  ASSERT_EQ(b.TargetLines().size(), 1u);
  BingoLineConf target = b.TargetLines()[0];
  // One target cell is filled beforehand to show that the forced list holds just the cells still
  // missing.
  Fill({target.Pos(0)});
  b.CalcAvaiblePos(1);  // the forcing spin: one egg minus one target line -> no ordinary egg
  EXPECT_EQ(Save().LoadInt("BingoCurSpinStep"), 0);
  EXPECT_EQ(Save().LoadInt("BingoMaxSpinStep"), 3);
  EXPECT_TRUE(b.GetAvaiblePos().empty());
  ASSERT_NE(b.GetFillPos(), nullptr);
  std::vector<BoardPos> expected;
  // The list includes the centre if the line crosses it, though no prize can be put there; the
  // insertion loop below therefore skips it.
  for (int i = 1; i < 5; ++i) expected.push_back(target.Pos(i));
  EXPECT_EQ(*b.GetFillPos(), expected);

  // Filling them completes the target line at the check.
  for (BoardPos p : expected)
    if (!p.IsCentre()) b.InsertData(p.x, p.y, kMoney);
  const BingoCheckResult& check = b.CheckBingo();
  ASSERT_TRUE(check.HasBingo());
  // CheckBingo returns a reference, so the hit lines are read before the board is cleared.
  EXPECT_EQ(check.hitLines[0]->id, target.id);
  b.ClearAfterBingo();
  EXPECT_TRUE(b.TargetLines().empty());
  EXPECT_TRUE(b.BanList().empty());
  EXPECT_EQ(b.GetFillPos(), nullptr);
  EXPECT_EQ(Save().LoadStr("BingoBillboardResult"), "[]");
  EXPECT_EQ(Save().LoadInt("BingoCurSpinStep"), 0);  // the cycle is left alone
}

TEST_F(BillboardTest, ForcingSpinWithoutTargetsDrawsAndFillsAtOnce) {
  // With a saved limit of 0 the very first spin is already the forcing one, before any target line
  // has been drawn. It has to draw one itself, list its cells and start a new cycle with a limit
  // of 3.
  Save().Save("BingoMaxSpinStep", 0);
  auto& b = Board();
  b.CalcAvaiblePos(0);
  ASSERT_EQ(b.TargetLines().size(), 1u);
  ASSERT_NE(b.GetFillPos(), nullptr);
  EXPECT_EQ(b.GetFillPos()->size(), 5u);  // the centre too, when the line crosses it
  EXPECT_EQ(Save().LoadInt("BingoMaxSpinStep"), 3);
}

TEST_F(BillboardTest, OrdinaryEggsNeverCompleteALineOffTheCentre) {
  auto& b = Board();
  for (int round = 0; round < 40; ++round) {
    b.ClearAfterBingo();
    // A random partly filled board, then a greedy spin.
    for (int k = 0; k < round % 12; ++k) {
      int x = Utils::RandomRange(0, 4), y = Utils::RandomRange(0, 4);
      if (!(x == 2 && y == 2)) b.AddCarring(x, y, kGold);
    }
    // Taken before the spin: a line completed by the random filling would count five cells
    // whatever the spin offers, so such rounds are skipped.
    bool alreadyComplete = b.CheckBingo().HasBingo();
    // Asking for 24 eggs covers the whole board but the centre, so the number requested does not
    // limit the list; what holds it back is the rule under test.
    b.CalcAvaiblePos_UnBingoActivate(24);
    if (alreadyComplete) continue;
    for (const auto& [id, line] : b.Lines()) {
      if (line.CrossesCentre()) continue;
      int filled = 0;
      for (int i = 0; i < 5; ++i) {
        BoardPos p = line.Pos(i);
        // Filled and offered cells count alike, as if every offered egg landed. Each cell adds at
        // most one, even if it is both.
        filled += b.hasData(p.x, p.y) || Has(b.GetAvaiblePos(), p);
      }
      EXPECT_LT(filled, 5) << "line " << id << " round " << round;
    }
    for (BoardPos p : b.GetAvaiblePos()) EXPECT_FALSE(Has(b.BanList(), p));
  }
}

TEST_F(BillboardTest, FourFilledCellsKeepTheFifthOffTheList) {
  auto& b = Board();
  // Drawn while the board is empty, so that the later calls work with targets and bans that
  // already exist.
  b.CalcAvaiblePos_UnBingoActivate(0);  // draws targets and bans
  Fill({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // The draw is random and takes three cells, so a single pass could miss (4, 0) by luck;
  // repeating it makes a missing check show up.
  for (int i = 0; i < 30; ++i) {
    b.CalcAvaiblePos_UnBingoActivate(3);
    EXPECT_FALSE(Has(b.GetAvaiblePos(), BoardPos{4, 0}));
  }
}

TEST_F(BillboardTest, TargetDrawHonoursCountsAndWeights) {
  nlohmann::ordered_json lines = feature_test::Lines(0);
  lines["3"]["weight"] = {{0, 5}};
  lines["8"]["weight"] = {{0, 0}, {10, 5}};  // column x = 2 only from 10 spins on
  Override("bingo_line", lines.dump());
  Override("bing_line_count", R"({"a": {"id": "a", "count": 2, "weight": 1, "weight_factor": [[0, 1]]}})");
  auto& b = Board();
  Save().Save("TotalSpinNum", 10);
  b.GenerateBingline();
  std::set<std::string> ids;
  for (auto& l : b.TargetLines()) ids.insert(l.id);
  // Two lines have weight and two are wanted without repetition, so the result is fixed in spite
  // of the random draw.
  EXPECT_EQ(ids, (std::set<std::string>{"3", "8"}));

  Save().Save("TotalSpinNum", 0);  // only one line has weight: count 2 cannot be met
  // Caught by hand because the message is checked as well: it has to name the table whose count
  // cannot be met.
  try {
    b.GenerateBingline();
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("bing_line_count"), std::string::npos) << e.what();
  }
}

TEST_F(BillboardTest, BansCoverEveryTargetLine) {
  Override("bing_line_count", R"({"a": {"id": "a", "count": 3, "weight": 1, "weight_factor": [[0, 1]]}})");
  auto& b = Board();
  for (int i = 0; i < 20; ++i) {
    b.ClearAfterBingo();
    b.CalcAvaiblePos_UnBingoActivate(0);
    ASSERT_EQ(b.TargetLines().size(), 3u);
    for (const BingoLineConf& t : b.TargetLines()) {
      bool banned = false;
      // One banned cell on a target is enough, since ordinary eggs then cannot fill the line.
      for (int k = 0; k < 5; ++k) banned |= Has(b.BanList(), t.Pos(k));
      EXPECT_TRUE(banned);
    }
    // A cell shared by two targets may serve both, but it must appear once in the list; the set
    // drops duplicates, so equal sizes prove there were none.
    std::set<std::pair<int, int>> unique;
    for (BoardPos p : b.BanList()) unique.insert({p.x, p.y});
    EXPECT_EQ(unique.size(), b.BanList().size());
  }
}

TEST_F(BillboardTest, RestartRestoresBoardTargetsAndBans) {
  auto& b = Board();
  b.CalcAvaiblePos(0);
  Fill({{0, 1}}, kMoney);
  Fill({{0, 1}, {4, 3}}, kGold);
  // The remaining split charges are not part of the saved state: the new instance starts at 0.
  b.SkillSpiltRemainTime = 3;
  b.SaveData();

  BingoBillboardLogic again;
  again.Init();
  EXPECT_EQ(again.GetData(0, 1), b.GetData(0, 1));
  EXPECT_EQ(again.GetData(4, 3), b.GetData(4, 3));
  ASSERT_EQ(again.TargetLines().size(), 1u);
  EXPECT_EQ(again.TargetLines()[0].id, b.TargetLines()[0].id);
  EXPECT_EQ(again.TargetLines()[0].Pos(4), b.TargetLines()[0].Pos(4));
  EXPECT_EQ(again.BanList(), b.BanList());
  EXPECT_EQ(again.SkillSpiltRemainTime, 0);
  EXPECT_EQ(again.GetFillPos(), nullptr);
  // The exact text is compared, so renaming a field, reordering cells or entries, or writing 100.0
  // as 100 breaks this test.
  EXPECT_EQ(Save().LoadStr("BingoBillboardResult"),
            R"([{"X":0,"Y":1,"infos":[{"carring_type":1,"amount":1.5},{"carring_type":2,"amount":100.0}]},)"
            R"({"X":4,"Y":3,"infos":[{"carring_type":2,"amount":100.0}]}])");
}

TEST_F(BillboardTest, DamagedSavedTextReadsAsEmptyAndIsLogged) {
  struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"BingoBillboardResult", "[{\"X\":1,"},
      {"BingoBillboardResult", "{\"X\":1}"},
      {"BingoTargetBingoList", "not json"},
      {"BingoTargetBingoList", R"([{"id":"1","pos_1":[9,9]}])"},
      {"BingoBanBingoList", "[[1,2],[7]]"},
      {"BingoBanBingoList", "[[1,2],[7,0]]"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    // Clearing the store first leaves one damaged key per case, so the logged name cannot stem
    // from an earlier case.
    Save().DeleteAllData();
    Save().Save(c.key, std::string(c.text));
    engine::LogCapture logs;
    BingoBillboardLogic b;
    EXPECT_NO_THROW(b.Init());
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) EXPECT_FALSE(b.hasData(x, y));
    EXPECT_TRUE(b.TargetLines().empty());
    EXPECT_TRUE(b.BanList().empty());
    EXPECT_TRUE(logs.Contains(c.key));
  }
}

TEST_F(BillboardTest, BadBingoTimeIsAContentError) {
  // A minimum above the maximum, a bare number and a list of three are each refused.
  for (const char* v : {"[8,3]", "7", "[1,2,3]"}) {
    SetConst("bingo_time", v);
    BingoBillboardLogic b;
    EXPECT_THROW(b.Init(), ContentError) << v;
  }
}

// ---- line check and payout

TEST_F(BillboardTest, CentreCountsAsFilledAndOpensTheBonus) {
  auto& b = Board();
  Fill({{0, 2}, {1, 2}, {3, 2}, {4, 2}});  // row y = 2 through the centre
  const BingoCheckResult& c = b.CheckBingo();
  ASSERT_EQ(c.hitLines.size(), 1u);
  EXPECT_EQ(c.hitLines[0]->id, "3");
  EXPECT_TRUE(c.isHitBingoAndBonus);
  // Column x = 2 misses four cells, the diagonals three: no almost marks.
  EXPECT_TRUE(c.almost.empty());
}

TEST_F(BillboardTest, AlmostCompleteCellsAreListed) {
  auto& b = Board();
  Fill({{0, 0}, {1, 0}, {2, 0}, {3, 0}});  // row 0 misses (4, 0)
  Fill({{0, 4}, {0, 3}, {0, 2}});          // column 0 misses (0, 1) -- and row 0's (0,0) is shared
  const BingoCheckResult& c = b.CheckBingo();
  EXPECT_FALSE(c.HasBingo());
  EXPECT_FALSE(c.isHitBingoAndBonus);
  // Row 0 is reported before column 0, and the comparison depends on that order.
  EXPECT_EQ(c.almost, (std::vector<BoardPos>{{4, 0}, {0, 1}}));
}

TEST_F(BillboardTest, TwoLinesPaySharedCellsTwice) {
  auto& b = Board();
  Fill({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, kMoney);  // row 0
  Fill({{0, 1}, {0, 2}, {0, 3}, {0, 4}}, kGold);           // column 0 with (0, 0)
  b.AddCarring(0, 0, kGift);
  b.AddCarring(4, 0, CarringInfo{CarringInfo::Grand, 1});  // jackpot kinds pay nothing here
  const BingoCheckResult& c = b.CheckBingo();
  ASSERT_EQ(c.hitLines.size(), 2u);
  EXPECT_FALSE(c.isHitBingoAndBonus);
  BingoPayout p = b.CalcPayout(c.hitLines);
  // Row 0 pays 5 * 1.5 = 7.5 and column 0 adds 1.5 for the shared corner, 9 in all. The gold cells
  // belong to the column alone, 4 * 100, and the gift on the corner counts twice.
  EXPECT_FLOAT_EQ(p.money, 1.5f * 5 + 1.5f);  // (0, 0) pays for both lines
  EXPECT_FLOAT_EQ(p.gold, 400);
  EXPECT_FLOAT_EQ(p.gift, 2);
}

TEST_F(BillboardTest, RewardListHeadsWithMoneyAndMergesGifts) {
  auto& bag = Bag();
  auto list = BingoPayoutRules::BuildRewardList(BingoPayout{12.5f, 300, 2.5f}, bag);
  ASSERT_GE(list.size(), 3u);
  // The list opens with a gold entry of amount 0, so the real money and gold follow at 1 and 2 and
  // the gifts start at 3.
  EXPECT_EQ(list[0].type, ItemType::GOLD);
  EXPECT_EQ(list[0].amount, 0);
  EXPECT_EQ(list[1].type, ItemType::MONEY);
  EXPECT_EQ(list[1].amount, 12.5f);
  EXPECT_EQ(list[2].type, ItemType::GOLD);
  EXPECT_EQ(list[2].amount, 300);
  float gifts = 0;
  std::set<int> types;
  for (size_t i = 3; i < list.size(); ++i) {
    EXPECT_TRUE(types.insert(list[i].type).second) << "gift types merge";
    // Dividing by what each kind pays turns amounts back into numbers of draws, so the total is 3
    // whichever kinds came up.
    gifts += list[i].type == 1000 ? list[i].amount : list[i].amount / 2;  // kind 1000 pays 1, 1001 pays 2
  }
  EXPECT_EQ(gifts, 3);  // 2.5 draws three gifts
  BingoPayoutRules::Credit(list, bag);
  EXPECT_EQ(bag.GetMoney(), 12.5);
  EXPECT_EQ(bag.GetGold(), 300);
  EXPECT_EQ(bag.getItemAmount(1000) + bag.getItemAmount(1001) / 2, 3);

  // An empty payout yields no entries at all, not even the leading gold entry of 0.
  EXPECT_TRUE(BingoPayoutRules::BuildRewardList(BingoPayout{}, bag).empty());
}

// A batch player (the simulator) saves nothing until SaveAll, and then
// leaves exactly the keys a billboard saving every change leaves.
TEST_F(BillboardTest, BatchSavingEndsWithTheKeysOfSavingEveryChange) {
  Bag();
  auto play = [&](bool each) {
    Save().DeleteAllData();
    // The same seed and an emptied store give both runs identical draws, so any difference in the
    // keys comes from the way of saving.
    Utils::SetSeed(77);
    BingoBillboardLogic b;
    b.Init();
    b.SetSaveEachChange(each);
    for (int spin = 0; spin < 60; ++spin) {
      b.CalcAvaiblePos(2, spin);
      if (const auto* fill = b.GetFillPos()) {
        for (BoardPos p : *fill)
          if (!p.IsCentre()) b.InsertData(p.x, p.y, kMoney);
      }
      for (BoardPos p : b.GetAvaiblePos()) b.InsertData(p.x, p.y, kGold);
      if (spin == 30 && !each) {
        EXPECT_TRUE(prefs().Snapshot().empty()) << "a batch billboard saved mid-run";
      }
      if (b.CheckBingo().HasBingo()) b.ClearAfterBingo();
    }
    if (!each) b.SaveAll();
    // The lambda returns a copy, so the first run's snapshot survives the deletion at the start of
    // the second.
    return prefs().Snapshot();
  };
  const auto everyChange = play(true);
  const auto batch = play(false);
  for (const char* key : {"BingoCurSpinStep", "BingoMaxSpinStep", "BingoBillboardResult", "BingoTargetBingoList",
                          "BingoBanBingoList"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(everyChange.count(key));
    ASSERT_TRUE(batch.count(key));
    EXPECT_EQ(batch.at(key), everyChange.at(key));
  }
}

TEST(LineEffect, AngleFromMiddleAndEndCells) {
  struct {
    BoardPos middle, end;
    // Diagonals use a fixed 55 or -55 degrees, not the geometric 45, so deriving the angle from
    // the cell positions would fail here.
    float angle;
  } cases[] = {{{2, 0}, {4, 0}, 90}, {{0, 2}, {0, 4}, 0},  // rows 90, columns 0
               {{2, 2}, {4, 2}, 90}, {{2, 2}, {4, 4}, 55},
               {{2, 2}, {2, 4}, 0}, {{2, 2}, {0, 4}, -55}};
  for (auto c : cases) EXPECT_EQ(BingoPayoutRules::CalcLineEffAngle(c.middle, c.end), c.angle);
}

}  // namespace
