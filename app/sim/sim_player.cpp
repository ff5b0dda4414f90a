#include "sim_player.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <stdexcept>

#include "core/save_system.h"
#include "core/services.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/bonus_game_logic.h"
#include "features/train_carring.h"
#include "platform/save_keys.h"
#include "slot/save_keys.h"
#include "slot/slot_logic.h"
#include "platform/test_presenter.h"
#include "slot/config_mgr_for_game_loader_extent.h"

namespace {
// std::llround(amount * 1e6), inline: the fraction x - trunc(x) is exact,
// and so is the rounding half away from zero on it.
int64_t Micro(double amount) {
  const double x = amount * 1e6;
  if (!(std::fabs(x) < 4503599627370496.0)) return std::llround(x);  // 2^52 and beyond: whole already
  int64_t t = static_cast<int64_t>(x);
  const double f = x - static_cast<double>(t);
  if (f >= 0.5) ++t;
  else if (f <= -0.5) --t;
  return t;
}
int Phase(uint64_t spinIndex) { return spinIndex <= 100 ? 0 : spinIndex <= 1000 ? 1 : 2; }
int Bucket(double bets) {
  if (bets <= 0) return 0;
  for (int i = 1; i < static_cast<int>(SimStats::kBucketLimits.size()); ++i)
    if (bets < SimStats::kBucketLimits[i]) return i;
  return SimStats::kBuckets - 1;
}
}  // namespace

struct SimPlayer::Journey {
  engine::World world;
  SaveSystem* save = nullptr;
  ItemPresenter* bag = nullptr;
  std::unique_ptr<SlotLogic> logic;
  PlayingModelType model = PlayingModelType::Base;
  float bet = 0;
  double betValue = 0;  // the bet as the item store's Bet reads it
  int64_t betGold = 0;
  int newRewards = 0;
  int freeSpinExtra = 0;
  uint64_t spinIndex = 0;  // paid spins of this journey
  int totalSpins = 0;      // "TotalSpinNum"
  int enterBingoTimes = 0; // "EnterBingoTimes"
  bool isAudit = false;    // normal mode, fixed for the journey
  bool busted = false;
  std::vector<CarringInfo> picks;
  std::vector<Item> rewards;  // the list of the bingo being paid (kept, so it is allocated once)
  std::vector<Item> bonusRewards;  // the same for the bonus game

  void SetModel(PlayingModelType m) {
    model = m;
    logic->generator.PlayingModel = m;
  }
  // What the game would have saved by now: the counters, the billboard and
  // the balances go to the journey's store.
  void Commit() {
    save->Save(SaveKeys::TotalSpinNum, totalSpins);
    save->Save(SaveKeys::EnterBingoTimes, enterBingoTimes);
    logic->billboard.SaveAll();
    bag->SaveAll();
  }
};

SimPlayer::SimPlayer(const SimOptions& options, uint64_t seed, bool first)
    : mOptions(options), mSeed(seed), mShowBoards(first ? options.showBoards : 0) {}
SimPlayer::~SimPlayer() = default;

void SimPlayer::NewJourney() {
  if (mJourney) {
    mStats.guardFills += static_cast<uint64_t>(mJourney->logic->generator.GuardFills());
    mJourney->Commit();
  }
  mJourney.reset();  // the old world goes first: one current world per thread
  mJourney = std::make_unique<Journey>();
  Journey& j = *mJourney;
  j.world.RegisterScene("Sim", [](engine::World& w, engine::Node* root) { AddSlotLogicServices(w, root); });
  j.world.LoadSceneNow("Sim");
  j.save = core::ServiceSlot<SaveSystem>::ptr;
  j.bag = core::ServiceSlot<ItemPresenter>::ptr;
  ConfigMgr* config = core::ServiceSlot<ConfigMgr>::ptr;
  if (!j.save || !j.bag || !config) throw std::runtime_error("simulator world is missing a service");

  j.save->Save(SaveKeys::isAudit, 1);  // normal mode: cash features on
  j.bag->InstallDefaultVirtualItemHook();

  std::vector<float> bets = ConfigMgrForGameLoaderExtent::GetConstFloatList(*config, ConstSettings::bet_list);
  if (mOptions.betIndex < 0 || mOptions.betIndex >= static_cast<int>(bets.size()))
    throw std::out_of_range("--bet-index " + std::to_string(mOptions.betIndex) + " is outside the bet list (0.." +
                            std::to_string(static_cast<int>(bets.size()) - 1) + ")");
  j.save->Save(SaveKeys::LastBet, mOptions.betIndex);
  j.bet = bets[static_cast<size_t>(mOptions.betIndex)];
  j.betGold = static_cast<int64_t>(j.bet);
  j.newRewards = ConfigMgrForGameLoaderExtent::GetConstInt(*config, ConstSettings::new_rewards);
  j.freeSpinExtra = ConfigMgrForGameLoaderExtent::GetConstInt(*config, ConstSettings::free_spin_extre);

  j.logic = std::make_unique<SlotLogic>(*config);
  // The spin path keeps its counters and balances in memory; Commit writes
  // them to the store at the end of the journey.
  j.logic->billboard.SetSaveEachChange(false);
  j.logic->features.FixAuditStatus(j.isAudit);
  j.bag->SetSaveEachChange(false);
  j.bag->SetSpinCountSource(&j.totalSpins);
  j.betValue = j.bag->getItemAmount(ItemType::Bet);  // "bet_list" at the saved "LastBet"
  j.bag->SetBetSource(&j.betValue);                    // the journey plays one bet

  // First start: the newcomer gold, then the first board.
  j.bag->AddGold(j.newRewards);
  j.save->Save(SaveKeys::IsFirstEnterGame, false);
  j.SetModel(PlayingModelType::Base);
  j.logic->generator.CalcResult(j.totalSpins);
  ++mStats.journeys;
}

SimStats::EggPrize& SimPlayer::EggPrizeTally(int type) {
  // The prize kinds of the game count in a small array, merged into the
  // statistics when the run ends; any other kind goes to the map directly.
  static constexpr int kKinds[] = {1, 2, 3, 4, 1001, 1002, 1003, 1004};
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (kKinds[i] == type) return mEggFast[i];
  return mStats.eggPrizes[type];
}

void SimPlayer::Run(uint64_t spins, std::atomic<uint64_t>& progress) {
  Utils::SetSeed(mSeed);
  uint64_t sinceJourney = 0;
  NewJourney();
  for (uint64_t i = 0; i < spins; ++i) {
    if (mOptions.spinsPerPlayer > 0 && sinceJourney == mOptions.spinsPerPlayer) {
      NewJourney();
      sinceJourney = 0;
    }
    PaidSpin();
    ++sinceJourney;
    if ((i & 1023) == 1023) progress.fetch_add(1024, std::memory_order_relaxed);
  }
  progress.fetch_add(spins & 1023, std::memory_order_relaxed);
  mStats.guardFills += static_cast<uint64_t>(mJourney->logic->generator.GuardFills());
  mJourney->Commit();
  static constexpr int kKinds[] = {1, 2, 3, 4, 1001, 1002, 1003, 1004};
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (mEggFast[i].count > 0) {
      mStats.eggPrizes[kKinds[i]].count += mEggFast[i].count;
      mStats.eggPrizes[kKinds[i]].amountMicro += mEggFast[i].amountMicro;
    }
  mEggFast = {};
  mJourney.reset();
}

void SimPlayer::RunBonusGame() {
  Journey& j = *mJourney;
  SimStats& s = mStats;
  ++j.enterBingoTimes;
  PlayingModelType previous = j.model;
  j.SetModel(PlayingModelType::BonusGame);
  j.picks.clear();
  // No balance changes until the picks are settled: they are one batch.
  const uint64_t batch = CarringCalculator::NewBatch();
  auto pick = [&](int n) {
    for (int k = 0; k < n; ++k) {
      CarringInfo c = j.logic->carring.CalcCarringForBoard(PlayingModelType::BonusGame, j.isAudit, batch);
      if (c.carring_type > CarringInfo::Gift) {
        c.amount = static_cast<float>(j.logic->carring.GetGrandReward(c.carring_type));
        int tier = c.carring_type - CarringInfo::Grand;
        if (tier >= 0 && tier < 4) ++s.jackpots[static_cast<size_t>(tier)];
        s.jackpotMoneyMicro += Micro(c.amount);
      }
      j.picks.push_back(c);
    }
  };
  pick(BonusGameRules::FreePicks());
  pick(BonusGameRules::ExtraPicks());  // the extra-picks offer, accepted
  std::vector<Item>& list = j.bonusRewards;
  BonusGameRules::Settle(j.picks, *j.bag, list);
  for (const Item& item : list) {
    j.bag->AddItemDataByType(item.type, item.amount);
    if (item.type == ItemType::MONEY) s.bonusMoneyMicro += Micro(item.amount);
    else if (item.type == ItemType::GOLD) s.bonusGold += static_cast<int64_t>(item.amount);
    else s.bonusGifts += static_cast<int64_t>(item.amount);
  }
  ++s.bonusGames;
  s.bonusPicks += j.picks.size();
  j.SetModel(previous);
}

float SimPlayer::Settle(bool isFreeSpin) {
  Journey& j = *mJourney;
  SimStats& s = mStats;
  const SlotBoard& board = j.logic->generator.board();

  // Egg stage: every egg's prize lands on the billboard cell of its position
  // (in cell order; the board is the one just generated, so the prize cells
  // are those of the generator's mask).
  for (uint32_t m = j.logic->generator.PrizeMask(); m; m &= m - 1) {
    const SymbolInfo& cell = board.cells()[static_cast<size_t>(std::countr_zero(m))];
    if (cell.type != Symbol::Egg || !cell.carring) continue;
    j.logic->billboard.InsertData(cell.x, cell.y, *cell.carring);
    auto& e = EggPrizeTally(cell.carring->carring_type);
    ++e.count;
    e.amountMicro += Micro(cell.carring->amount);
    ++s.eggs;
  }

  // Bingo check and payout (the bonus game runs inside it).
  const BingoCheckResult& check = j.logic->billboard.CheckBingo();
  if (check.HasBingo()) {
    BingoPayout payout = j.logic->billboard.CalcPayout(check.hitLines);
    ++s.bingos;
    s.bingoLines += check.hitLines.size();
    if (check.isHitBingoAndBonus) RunBonusGame();
    std::vector<Item>& list = j.rewards;
    BingoPayoutRules::BuildRewardList(payout, *j.bag, list);
    BingoPayoutRules::Credit(list, *j.bag);
    for (const Item& item : list) {
      if (item.type == ItemType::MONEY) s.bingoMoneyMicro += Micro(item.amount);
      else if (item.type == ItemType::GOLD) s.bingoGold += static_cast<int64_t>(item.amount);
      else s.bingoGifts += static_cast<int64_t>(item.amount);
    }
    j.logic->billboard.ClearAfterBingo();
  }

  // Paylines.
  j.logic->evaluator.CalcPaylineResult(board);
  return j.logic->evaluator.CalcWinTotal(j.bet, isFreeSpin);
}

void SimPlayer::PaidSpin() {
  Journey& j = *mJourney;
  SimStats& s = mStats;
  ConfigMgr& config = *core::ServiceSlot<ConfigMgr>::ptr;

  // Paying the bet: a spin needs strictly more gold than the bet. A player
  // out of gold is topped up with the newcomer amount (the treasure offer).
  if (j.bag->GetGold() <= j.bet) {
    ++s.topUps;
    if (!j.busted) {
      j.busted = true;
      ++s.bustJourneys;
      s.spinsToFirstBust += j.spinIndex;
    }
    j.bag->AddGold(j.newRewards);
  }
  j.bag->AddGold(-j.bet);
  // The spin count lives in a plain counter, passed to generation and read
  // by the item store's SpinTime answer; Commit saves it.
  ++j.totalSpins;
  ++j.spinIndex;
  ++s.paidSpins;
  s.totalBet += j.betGold;
  int phase = Phase(j.spinIndex);
  s.phaseBet[static_cast<size_t>(phase)] += j.betGold;

  if (mShowBoards > 0) {
    --mShowBoards;
    const SlotBoard& b = j.logic->generator.board();
    std::string text = "spin " + std::to_string(j.spinIndex) + ":\n";
    for (int y = 0; y < GameConst::RowCount; ++y) {
      for (int x = 0; x < GameConst::ColCount; ++x) {
        int t = b.At(x, y).type;
        text += t == Symbol::Wild ? "  W " : t == Symbol::Egg ? "  E " : t == Symbol::Scatter ? "  S " :
                t > 1000 && t < 2000 ? fmt::format(" {:2d} ", t - 1000) : fmt::format("{:3d} ", t);
      }
      text += "\n";
    }
    j.logic->evaluator.CalcPaylineResult(b);
    for (const PaylineInfo& p : j.logic->evaluator.GetPayLineInfo())
      text += fmt::format("  line {} pays {} x{} rate {}\n", p.lineConf->id, p.rewardConf->type, p.rewardConf->gain_num,
                          p.rewardConf->rate);
    std::fputs(text.c_str(), stderr);
  }
  float lineWin = Settle(false);
  int64_t baseGold = static_cast<int64_t>(lineWin);
  if (lineWin > 0) j.bag->AddGold(lineWin);
  s.lineWinBase += baseGold;
  if (baseGold > 0) ++s.baseHits;

  // Scatter stage (base game only: free spins cannot retrigger).
  // Settle evaluated this board's paylines and counted its scatters.
  int scatters = j.logic->evaluator.LastScatters();
  bool triggered = scatters >= GameConst::FREE_ENTER_LIMIT;
  int freeSpinCounter = triggered ? PaylineEvaluator::GetFreeCount(config, scatters) : 0;

  // End of settlement: the next board, still in the current play model.
  j.logic->generator.CalcResult(j.totalSpins);

  int64_t freeGold = 0;
  if (triggered) {
    ++s.freeTriggers;
    j.SetModel(PlayingModelType::Free);
    float accumulated = 0;  // kept across a bonus game inside the sequence
    bool offerDue = true;
    while (freeSpinCounter > 0) {
      --freeSpinCounter;
      ++s.freeSpins;
      ++s.freeSequenceSpins;
      accumulated += Settle(true);
      if (freeSpinCounter <= 0 && offerDue && mOptions.acceptExtraFreeSpins) {
        offerDue = false;
        freeSpinCounter += j.freeSpinExtra;
      }
      j.logic->generator.CalcResult(j.totalSpins);
    }
    freeGold = static_cast<int64_t>(accumulated);
    if (accumulated > 0) j.bag->AddGold(accumulated);
    j.SetModel(PlayingModelType::Base);
  }
  s.lineWinFree += freeGold;

  int64_t win = baseGold + freeGold;
  s.phaseWin[static_cast<size_t>(phase)] += win;
  s.sumSqWin += static_cast<SimU128>(win) * static_cast<SimU128>(win);
  if (win > 0) ++s.hits;
  if (win > s.maxWin) s.maxWin = win;
  ++s.histogram[static_cast<size_t>(Bucket(static_cast<double>(win) / j.bet))];
}
