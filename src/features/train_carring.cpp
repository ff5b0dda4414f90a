#include "features/train_carring.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "core/save_system.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "platform/save_keys.h"
#include "platform/test_presenter.h"

namespace {

int ParseType(const TrainCarringConf& row, const std::string& id) {
  char* end = nullptr;
  long v = std::strtol(row.type.c_str(), &end, 10);
  if (row.type.empty() || *end != '\0') throw ContentError("train_carring", id, "type '" + row.type + "' is not a whole number");
  return static_cast<int>(v);
}

const char* ModelName(PlayingModelType m) {
  switch (m) {
    case PlayingModelType::Free: return "Free";
    case PlayingModelType::BonusGame: return "BonusGame";
    default: return "Base";
  }
}

}  // namespace

bool CarringCalculator::IsAuditNow() {
  if (TestPresenter* t = core::ServiceSlot<TestPresenter>::ptr) return t->isAudit();
  if (SaveSystem* s = core::ServiceSlot<SaveSystem>::ptr) return s->LoadInt(SaveKeys::isAudit, 0) == 0;
  return true;
}

namespace {

// The factor of a row's factor list: the first pair, from the last, whose
// threshold (scaled by `coefficient`) the reference amount reaches; 1 when none.
float FactorOf(const TrainCarringConf& row, const std::vector<std::vector<float>>& factors, double coefficient,
               double reference) {
  return core::LastSection(
             factors, reference, [coefficient](float t) { return static_cast<double>(t) * coefficient; },
             {"train_carring", row.id})
      .value_or(1.0f);
}

struct ModelWeight {
  int base;
  const std::vector<std::vector<float>>* factors;
};
ModelWeight ForModel(const TrainCarringConf& row, PlayingModelType model) {
  if (model == PlayingModelType::Free) return {row.weight_free, &row.weight_factor_free};
  if (model == PlayingModelType::BonusGame) return {row.weight_epic, &row.weight_factor_epic};
  return {row.weight, &row.weight_factor};
}

double ReferenceAmount(const TrainCarringConf& row) {
  const ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
  return bag ? bag->getItemAmount(row.reference_type) : 0;
}

// The setting that holds the reward id of a prize type, or nullptr.
const char* RewardConstId(int carringType, PlayingModelType model, bool isAudit) {
  bool bonus = model == PlayingModelType::BonusGame;
  switch (carringType) {
    case CarringInfo::Money: return bonus ? "coin_reward_money_bonus_id" : "coin_reward_money_id";
    case CarringInfo::Gold:
      return bonus ? "coin_reward_gold_bonus_id" : (isAudit ? "coin_reward_gold_phoenix_id" : "coin_reward_gold_id");
    case CarringInfo::Gift: return bonus ? "coin_reward_gift_bonus_id" : "coin_reward_gift_id";
    default: return nullptr;
  }
}

}  // namespace

int CarringCalculator::CalcWeightByPlayingModel(const TrainCarringConf& row, PlayingModelType model) {
  ModelWeight m = ForModel(row, model);
  float factor = 1;
  if (!m.factors->empty()) {
    double reference = ReferenceAmount(row);
    double coefficient = row.reference_amount_id.empty() ? 1.0 : ConstLookup::Float(row.reference_amount_id, ConstSettings::kCarringReference);
    factor = FactorOf(row, *m.factors, coefficient, reference);
  }
  return static_cast<int>(factor * static_cast<float>(m.base));
}

int CarringCalculator::Weight(Row& row, PlayingModelType model, Prepared& into) {
  ModelWeight m = ForModel(*row.conf, model);
  float factor = 1;
  if (!m.factors->empty()) {
    double reference = into.bag ? into.bag->getItemAmount(row.conf->reference_type) : 0;
    if (!row.coefficientRead) {
      const std::string& id = row.conf->reference_amount_id;
      row.coefficient = id.empty() ? 1.0 : ConstLookup::Float(id, ConstSettings::kCarringReference);
      row.coefficientRead = true;
    }
    Row::Factors& f = row.factors[ModelIndex(model)];
    if (!f.ready) {
      // The scan below finds the same pair as FactorOf: the last whose
      // scaled threshold the reference reaches.
      f.prepared = true;
      for (const auto& pair : *m.factors) {
        const double t = pair.size() == 2 ? static_cast<double>(pair[0]) * row.coefficient : 0;
        if (pair.size() != 2 || !std::isfinite(t)) {
          f.prepared = false;
          break;
        }
        f.threshold.push_back(t);
        f.factor.push_back(pair[1]);
      }
      if (!f.prepared) f.threshold.clear(), f.factor.clear();
      f.ready = true;
    }
    if (f.prepared) {
      // The factor stays the same while the reference stays in the
      // interval of the last scan: [the threshold found, the lowest of the
      // later ones) (below every threshold when none was found).
      if (reference >= f.lo && reference < f.hi) {
        into.holds.Add(row.conf->reference_type, f.lo, f.hi);
        return f.weight;
      }
      const ThresholdStep step = LastReached(f.threshold, reference);
      if (step.found < f.factor.size()) factor = f.factor[step.found];
      f.lo = step.lo;
      f.hi = step.hi;
      f.weight = static_cast<int>(factor * static_cast<float>(m.base));
      into.holds.Add(row.conf->reference_type, f.lo, f.hi);
      return f.weight;
    } else {
      into.holds.Forget();
      factor = FactorOf(*row.conf, *m.factors, row.coefficient, reference);
    }
  }
  return static_cast<int>(factor * static_cast<float>(m.base));
}

void CarringCalculator::Prepare() {
  uint64_t stamp = ConfigMgr::LoadStamp_S();
  if (stamp == mStamp && !mRows.empty()) return;
  const auto* t = ConfigMgr::GetConfig_S<TrainCarringTable>("train_carring");
  if (!t) throw ContentError("train_carring", "", "table loaded with another record type");
  mRows.clear();
  for (auto& list : mPrizeRows) list.clear();
  mJackpotRows.clear();
  mRewardIds.clear();
  for (const auto& [id, row] : *t) mRows.push_back(Row{&row, ParseType(row, id), 1, false, {}});
  for (int i = 0; i < static_cast<int>(mRows.size()); ++i) {
    const Row& r = mRows[static_cast<size_t>(i)];
    if (r.type <= CarringInfo::Jackpot) {
      if (r.conf->netgain_appear != 0) mPrizeRows[0].push_back(i);
      if (r.conf->not_netgain_appear != 0) mPrizeRows[1].push_back(i);
    }
    if (r.type > 1000) mJackpotRows.push_back(i);
  }
  for (Prepared& p : mPrepared) {
    p.board = 0;  // rows rebuilt: every prepared draw points into the old ones
    p.cum.reserve(mRows.size());
    p.rows.reserve(mRows.size());
  }
  mStamp = ConfigMgr::LoadStamp_S();  // after the look-up, which may have loaded the table
}

std::string CarringCalculator::RewardIdFor(int carringType, PlayingModelType model, bool isAudit) {
  const char* id = RewardConstId(carringType, model, isAudit);
  return id ? ConstLookup::Str(id) : std::string();
}

const std::string* CarringCalculator::RewardId(int carringType, PlayingModelType model, bool isAudit) {
  const char* id = RewardConstId(carringType, model, isAudit);
  if (!id) return nullptr;
  for (const auto& [key, value] : mRewardIds)
    if (key == id) return value;
  const std::string* value = &ConstLookup::Str(id);
  mRewardIds.emplace_back(id, value);
  return value;
}

CarringInfo CarringCalculator::CalcCarring(PlayingModelType model) { return CalcCarring(model, IsAuditNow()); }

CarringInfo CarringCalculator::CalcCarring(PlayingModelType model, bool isAudit) { return Draw(model, isAudit, 0); }

CarringInfo CarringCalculator::CalcCarringForBoard(PlayingModelType model, bool isAudit, uint64_t board) {
  return Draw(model, isAudit, board);
}

uint64_t CarringCalculator::NewBatch() {
  static thread_local uint64_t last = 0;
  return ++last;
}

size_t CarringCalculator::ModelIndex(PlayingModelType model) {
  return model == PlayingModelType::Free ? 1 : model == PlayingModelType::BonusGame ? 2 : 0;
}

bool CarringCalculator::StillHolds(Prepared& p, bool isAudit) {
  if (p.board == 0 || p.audit != isAudit || !p.holds.Known() || p.stamp != mStamp) return false;
  if (ConfigMgr::LoadStamp_S() != mStamp || core::ServiceSlot<ItemPresenter>::ptr != p.bag) return false;
  // Each weight was worked out from the reference amount Weight reads;
  // inside the interval of that scan it is the same weight again. The holds
  // include the reads of the amount draws prepared: they hold too.
  return p.holds.Hold([&p](int type) { return p.bag ? p.bag->getItemAmount(type) : 0; });
}

CarringInfo CarringCalculator::Draw(PlayingModelType model, bool isAudit, uint64_t board) {
  // The row weights depend on item balances, which do not change while one
  // board is generated (or one batch of picks drawn), and no table is loaded
  // meanwhile: the prizes of one batch share one prepared draw. A later
  // batch in the same play model keeps it while the balances it was read at
  // still give the same weights and amounts: the draws are those of a draw
  // prepared again, since no draw depends on when the weights were worked
  // out.
  Prepared& p = mPrepared[ModelIndex(model)];
  bool reuse = board != 0 && board == p.board && isAudit == p.audit;
  if (!reuse && board != 0 && StillHolds(p, isAudit)) {
    p.board = board;
    reuse = true;
  }
  if (!reuse) {
    p.board = 0;  // stays invalid if a step below throws
    Prepare();
    p.stamp = mStamp;
    p.bag = core::ServiceSlot<ItemPresenter>::ptr;
    p.holds.Reset(board != 0);  // a one-off draw (no batch) is prepared for itself only
    const std::vector<int>& prizeRows = mPrizeRows[isAudit ? 1 : 0];
    // randomByWeight as a prepared draw: r uniform in [0, total), the first
    // row whose running total of the positive weights exceeds r.
    p.cum.clear();
    p.rows.clear();
    int64_t run = 0;
    for (int i : prizeRows) {
      const int w = Weight(mRows[static_cast<size_t>(i)], model, p);
      run += w > 0 ? w : 0;
      p.cum.push_back(run);
      p.rows.push_back(&mRows[static_cast<size_t>(i)]);
    }
    p.total = run;
    p.jackpotReady = false;
    p.amountReady = 0;
    p.rewardIdReady = 0;
    p.board = board;
    p.audit = isAudit;
  }
  if (p.total < 1) {
    p.board = 0;
    throw ContentError("train_carring", "all rows", std::string("zero total weight in the prize draw (") + ModelName(model) +
                                                (isAudit ? ", review mode)" : ", normal mode)"));
  }
  const int64_t r = static_cast<int64_t>(Utils::Rng().Bounded64(static_cast<uint64_t>(p.total)));
  // The first running total above r is the number of totals at or below
  // it (they never decrease, and the last one exceeds r): counted without
  // a branch on the random value.
  size_t pick = 0;
  for (size_t i = 0; i + 1 < p.cum.size(); ++i) pick += static_cast<size_t>(p.cum[i] <= r);
  const Row* chosen = p.rows[pick];

  if (chosen->type == CarringInfo::Jackpot) {
    if (!p.jackpotReady) {
      p.jackpotWeights.clear();
      for (int i : mJackpotRows) p.jackpotWeights.push_back(Weight(mRows[static_cast<size_t>(i)], model, p));
      p.jackpotReady = true;
    }
    const int jackpot = ItemPresenter::randomByWeight(p.jackpotWeights);
    if (jackpot < 0) {
      p.board = 0;
      throw ContentError("train_carring", chosen->conf->id,
                         std::string("zero total weight among the jackpot kinds (") + ModelName(model) + ")");
    }
    chosen = &mRows[static_cast<size_t>(mJackpotRows[static_cast<size_t>(jackpot)])];
  }

  CarringInfo info;
  info.carring_type = chosen->type;
  // The reward ids of the prize types, resolved once per preparation (the
  // model and audit status are those of `p`, and no table is loaded while
  // it holds).
  const std::string* rewardId;
  if (chosen->type >= 0 && chosen->type < static_cast<int>(p.rewardIds.size())) {
    const unsigned bit = 1u << chosen->type;
    if (!(p.rewardIdReady & bit)) {
      p.rewardIds[static_cast<size_t>(chosen->type)] = RewardId(chosen->type, model, isAudit);
      p.rewardIdReady |= bit;
    }
    rewardId = p.rewardIds[static_cast<size_t>(chosen->type)];
  } else {
    rewardId = RewardId(chosen->type, model, isAudit);
  }
  if (!rewardId || rewardId->empty()) {
    info.amount = 1;
  } else {
    const ItemPresenter* bag = p.bag;
    if (!bag) throw std::logic_error("CalcCarring needs the item store in this world");
    if (board != 0 && chosen->type >= CarringInfo::Money && chosen->type <= CarringInfo::Gift) {
      // The eggs of one board see the same balances: the amount's reward
      // is resolved and its balance-dependent factors worked out once per
      // board and prize type (and kept for later boards while they hold).
      const unsigned bit = 1u << chosen->type;
      ItemPresenter::FirstAmount& prepared = p.amounts[static_cast<size_t>(chosen->type)];
      if (!(p.amountReady & bit)) {
        prepared = bag->PrepareFirstRewardAmount(*rewardId);
        p.amountReady |= bit;
        // The later batches keep it while the balances it read hold.
        p.holds.AddAll(prepared.Reads());
      }
      info.amount = bag->DrawFirstRewardAmount(prepared);
    } else {
      info.amount = bag->calcFirstRewardAmount(*rewardId);
    }
    if (chosen->type == CarringInfo::Money) info.amount = static_cast<float>(WholeCents(info.amount));
  }
  return info;
}

double CarringCalculator::WholeCents(double dollars) {
  // An egg shows its cash as "$0.00": an attenuated prize is paid in whole
  // cents, at least one, so the egg never shows (or pays) less than it says.
  return std::max(0.01, std::round(dollars * 100.0) / 100.0);
}

double CarringCalculator::GetGrandReward(int type) {
  const char* lo = nullptr;
  const char* hi = nullptr;
  size_t kind = 0;
  switch (type) {
    case CarringInfo::Grand: lo = "grand_1", hi = "grand_2", kind = 0; break;
    case CarringInfo::Major: lo = "major_1", hi = "major_2", kind = 1; break;
    case CarringInfo::Minor: lo = "minor_1", hi = "minor_2", kind = 2; break;
    case CarringInfo::Mini: lo = "mini_1", hi = "mini_2", kind = 3; break;
    default: return 0;
  }
  // The range of each kind, read when the kind is first paid after a table load.
  thread_local std::array<ConstLookup::PerLoad<std::pair<double, double>>, 4> ranges;
  const auto [min, max] = ranges[kind].Get([&] {
    return std::pair<double, double>(static_cast<float>(ConstLookup::Float(lo, ConstSettings::kJackpot)),
                                     static_cast<float>(ConstLookup::Float(hi, ConstSettings::kJackpot)));
  });
  double u = Utils::Rng().Unit();  // [0, 1)
  double value = min + u * (max - min);
  // Jackpots slow down with the money balance like every other cash prize:
  // the amount factor of the weight record named by "jackpot_weight_id".
  thread_local ConstLookup::PerLoad<const std::string*> weightId;
  if (const std::string* id = weightId.Get([] {
        const ConstValueConf* c = ConstLookup::Table().Find(kJackpotWeightId);
        return c && !c->value.empty() ? &c->value : nullptr;
      })) {
    const ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
    if (!bag) throw std::logic_error("GetGrandReward needs the item store in this world");
    value *= bag->calcAttenuation(*id);
  }
  return WholeCents(value);
}
