#include "features/train_carring.h"

#include <cstdlib>
#include <stdexcept>

#include "core/save_system.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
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

int CarringCalculator::CalcWeightByPlayingModel(const TrainCarringConf& row, PlayingModelType model) {
  int base = row.weight;
  const std::vector<std::vector<float>>* factors = &row.weight_factor;
  if (model == PlayingModelType::Free) {
    base = row.weight_free;
    factors = &row.weight_factor_free;
  } else if (model == PlayingModelType::BonusGame) {
    base = row.weight_epic;
    factors = &row.weight_factor_epic;
  }
  float factor = 1;
  if (!factors->empty()) {
    const ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
    double reference = bag ? bag->getItemAmount(row.reference_type) : 0;
    double coefficient = row.reference_amount_id.empty() ? 1.0 : ConstLookup::Float(row.reference_amount_id);
    for (auto it = factors->rbegin(); it != factors->rend(); ++it) {
      if (it->size() < 2) throw ContentError("train_carring", row.id, "factor row needs [threshold, factor]");
      if (static_cast<double>((*it)[0]) * coefficient <= reference) {
        factor = (*it)[1];
        break;
      }
    }
  }
  return static_cast<int>(factor * static_cast<float>(base));
}

void CarringCalculator::Prepare() {
  const auto* t = ConfigMgr::GetConfig_S<TrainCarringTable>("train_carring");
  if (!t) throw ContentError("train_carring", "", "table loaded with another record type");
  if (t == mTable) return;
  mTable = t;
  mRows.clear();
  for (const auto& [id, row] : *t) mRows.push_back(Row{&row, ParseType(row, id)});
  mWeights.reserve(mRows.size());
  mCandidate.reserve(mRows.size());
}

std::string CarringCalculator::RewardIdFor(int carringType, PlayingModelType model, bool isAudit) {
  bool bonus = model == PlayingModelType::BonusGame;
  switch (carringType) {
    case CarringInfo::Money:
      return ConstLookup::Str(bonus ? "coin_reward_money_bonus_id" : "coin_reward_money_id");
    case CarringInfo::Gold:
      return ConstLookup::Str(bonus ? "coin_reward_gold_bonus_id"
                                    : (isAudit ? "coin_reward_gold_phoenix_id" : "coin_reward_gold_id"));
    case CarringInfo::Gift:
      return ConstLookup::Str(bonus ? "coin_reward_gift_bonus_id" : "coin_reward_gift_id");
    default:
      return {};
  }
}

CarringInfo CarringCalculator::CalcCarring(PlayingModelType model) { return CalcCarring(model, IsAuditNow()); }

CarringInfo CarringCalculator::CalcCarring(PlayingModelType model, bool isAudit) {
  Prepare();
  mWeights.clear();
  mCandidate.clear();
  for (int i = 0; i < static_cast<int>(mRows.size()); ++i) {
    const Row& r = mRows[static_cast<size_t>(i)];
    if (isAudit && r.conf->not_netgain_appear == 0) continue;
    if (!isAudit && r.conf->netgain_appear == 0) continue;
    if (r.type > CarringInfo::Jackpot) continue;
    mWeights.push_back(CalcWeightByPlayingModel(*r.conf, model));
    mCandidate.push_back(i);
  }
  int pick = ItemPresenter::randomByWeight(mWeights);
  if (pick < 0)
    throw ContentError("train_carring", "all rows", std::string("zero total weight in the prize draw (") + ModelName(model) +
                                                (isAudit ? ", review mode)" : ", normal mode)"));
  const Row* chosen = &mRows[static_cast<size_t>(mCandidate[static_cast<size_t>(pick)])];

  if (chosen->type == CarringInfo::Jackpot) {
    mWeights.clear();
    mCandidate.clear();
    for (int i = 0; i < static_cast<int>(mRows.size()); ++i) {
      const Row& r = mRows[static_cast<size_t>(i)];
      if (r.type <= 1000) continue;
      mWeights.push_back(CalcWeightByPlayingModel(*r.conf, model));
      mCandidate.push_back(i);
    }
    pick = ItemPresenter::randomByWeight(mWeights);
    if (pick < 0)
      throw ContentError("train_carring", chosen->conf->id,
                         std::string("zero total weight among the jackpot kinds (") + ModelName(model) + ")");
    chosen = &mRows[static_cast<size_t>(mCandidate[static_cast<size_t>(pick)])];
  }

  CarringInfo info;
  info.carring_type = chosen->type;
  std::string rewardId = RewardIdFor(chosen->type, model, isAudit);
  if (rewardId.empty()) {
    info.amount = 1;
  } else {
    const ItemPresenter* bag = core::ServiceSlot<ItemPresenter>::ptr;
    if (!bag) throw std::logic_error("CalcCarring needs the item store in this world");
    info.amount = bag->calcFirstRewardAmount(rewardId);
  }
  return info;
}

double CarringCalculator::GetGrandReward(int type) {
  const char* lo = nullptr;
  const char* hi = nullptr;
  switch (type) {
    case CarringInfo::Grand: lo = "grand_1", hi = "grand_2"; break;
    case CarringInfo::Major: lo = "major_1", hi = "major_2"; break;
    case CarringInfo::Minor: lo = "minor_1", hi = "minor_2"; break;
    case CarringInfo::Mini: lo = "mini_1", hi = "mini_2"; break;
    default: return 0;
  }
  double min = static_cast<float>(ConstLookup::Float(lo));
  double max = static_cast<float>(ConstLookup::Float(hi));
  double u = static_cast<double>(Utils::Rng()() >> 11) * 0x1.0p-53;  // [0, 1)
  return min + u * (max - min);
}
