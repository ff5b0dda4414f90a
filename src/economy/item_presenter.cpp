#include "economy/item_presenter.h"

#include <algorithm>
#include <deque>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "core/const_number.h"
#include "core/const_settings.h"
#include "economy/const_lookup.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "core/sections.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

std::string ItemKey(int type) { return std::string(DirectKeys::ItemPrefix) + std::to_string(type); }

// The key of an item amount, built once per type and thread (every gold
// change stores one).
const std::string& CachedItemKey(int type) {
  thread_local std::deque<std::pair<int, std::string>> keys;  // references stay valid as it grows
  for (const auto& [t, k] : keys)
    if (t == type) return k;
  keys.emplace_back(type, ItemKey(type));
  return keys.back().second;
}

// Parses "n" or "min,max" into [lo, hi] (both ends included); ContentError
// when the text is neither.
void ParseDefaultVal(const WeightConfig& conf, int& lo, int& hi, bool& range) {
  const std::string& s = conf.default_val;
  auto bad = [&]() { return ContentError("weight", conf.id, "default_val '" + s + "' is not 'n' or 'min,max'"); };
  size_t comma = s.find(',');
  auto parse = [&](const std::string& part) {
    try {
      // Amounts are drawn as whole numbers up to the gold cap.
      return core::ParseWholeNumber(part, 0, 1000000000, "weight", conf.id);
    } catch (const ContentError&) {
      throw bad();
    }
  };
  range = comma != std::string::npos;
  if (!range) {
    lo = hi = parse(s);
    return;
  }
  if (s.find(',', comma + 1) != std::string::npos) throw bad();
  int a = parse(s.substr(0, comma));
  int b = parse(s.substr(comma + 1));
  lo = std::min(a, b);
  hi = std::max(a, b);
}

}  // namespace

// ---------------------------------------------------------------- look-ups

namespace {
template <class T>
const T& TableOf(const char* name) {
  const T* t = ConfigMgr::GetConfig_S<T>(name);
  if (!t) throw ContentError(name, "", "table loaded with another record type");
  return *t;
}
}  // namespace

const ItemTable& DataPresenterConfExtent::Items() { return TableOf<ItemTable>("item"); }
const WeightTable& DataPresenterConfExtent::Weights() { return TableOf<WeightTable>("weight"); }
const RewardTable& DataPresenterConfExtent::Rewards() { return TableOf<RewardTable>("reward"); }
const RateTable& DataPresenterConfExtent::Rates() { return TableOf<RateTable>("rate"); }

const ItemConfig& DataPresenterConfExtent::GetItemConfig(const std::string& id) { return Items().Get(id); }
const ItemConfig* DataPresenterConfExtent::GetItemConfigByType(int type) {
  for (const auto& [id, r] : Items())
    if (r.type == type) return &r;
  return nullptr;
}
const RewardConf& DataPresenterConfExtent::getRewardConfById(const std::string& id) { return Rewards().Get(id); }
const WeightConfig& DataPresenterConfExtent::getWeightConfById(const std::string& id) { return Weights().Get(id); }
const WeightConfig* DataPresenterConfExtent::getWeightConfByType(int type) {
  for (const auto& [id, r] : Weights())
    if (r.type == type) return &r;
  return nullptr;
}
const RateConfig* DataPresenterConfExtent::getRateConfig(const std::string& id) { return Rates().Find(id); }

// ---------------------------------------------------------------- amounts

void ItemPresenter::OnCreated() {
  auto& store = SaveSystem::Store();
  for (const auto& [id, r] : DataPresenterConfExtent::Items()) {
    if (r.countable <= 0 || m_items.count(r.type)) continue;
    m_items[r.type] = SaneStoredAmount(r.type, store.GetDouble(ItemKey(r.type), 0.0));
  }
  if (auto it = m_items.find(ItemType::GOLD); it != m_items.end()) mGold = &it->second;
  if (auto it = m_items.find(ItemType::MONEY); it != m_items.end()) mMoney = &it->second;
  // The stored types are fixed from here on (every change goes to one of them).
  mFragmentSlots.fill(nullptr);
  for (auto& [type, amount] : m_items) {
    const unsigned slot = static_cast<unsigned>(type - ItemType::FragmentFirst);
    if (slot < mFragmentSlots.size()) mFragmentSlots[slot] = &amount;
  }
  mGiftStored = m_items.count(ItemType::Gift) > 0;
  mBetStored = m_items.count(ItemType::Bet) > 0;
  mFragmentsInSlots = true;
  for (const auto& [type, amount] : m_items)
    if (ItemType::IsFragment(type) && static_cast<unsigned>(type - ItemType::FragmentFirst) >= mFragmentSlots.size())
      mFragmentsInSlots = false;
  SumFragments();
  if (store.KeepsLedger()) {
    // A profile from before the ledger starts it with its balances; later
    // starts check that the entries still add up to them.
    bool empty = store.Ledger().empty();
    if (empty) {
      auto scope = LedgerSource("opening");
      for (const auto& [type, amount] : m_items)
        if (amount != 0) Record(type, 0);
    } else {
      for (const auto& [type, diff] : LedgerDifferences())
        engine::Log::Error("Ledger: item {} differs from its entries by {}", type, diff);
    }
  }
  m_report_money_range.clear();
  std::string text = store.GetString(DirectKeys::reportGameMoneyRange, "[]");
  try {
    m_report_money_range = ParseMoneyRange(text);
  } catch (const std::exception& e) {
    engine::Log::Error("reportGameMoneyRange is damaged, starting empty: {}", e.what());
    m_report_money_range.clear();
  }
}

std::vector<int> ItemPresenter::ParseMoneyRange(const std::string& text) {
  std::vector<int> bands;
  eggline_json::ReadValue(nlohmann::json::parse(text), bands);
  return bands;
}

std::string ItemPresenter::MoneyRangeText(const std::vector<int>& bands) { return nlohmann::json(bands).dump(); }

double ItemPresenter::SaneStoredAmount(int type, double stored) {
  // Gold and fragments lie in [0, cap]; money has no floor of its own but
  // stays within the same bound. A damaged amount (inf, NaN, 1e308) would
  // otherwise stay for good: winning can never repair -inf.
  const double lo = type == ItemType::MONEY ? -kMaxGold : 0.0;
  double sane = stored;
  if (!std::isfinite(stored))
    sane = 0;
  else if (stored > kMaxGold)
    sane = kMaxGold;
  else if (stored < lo)
    sane = type == ItemType::MONEY ? lo : 0.0;
  if (sane != stored)
    engine::Log::Error("saved '{}' holds {}, which no balance can be; reading it as {}", ItemKey(type), stored, sane);
  return sane;
}

double& ItemPresenter::Stored(int type, const char* what) {
  if (type == ItemType::GOLD && mGold) return *mGold;
  if (type == ItemType::MONEY && mMoney) return *mMoney;
  auto it = m_items.find(type);
  if (it == m_items.end()) throw ContentError("item", std::to_string(type), std::string(what) + ": type has no stored amount");
  return it->second;
}
const double& ItemPresenter::Stored(int type, const char* what) const {
  return const_cast<ItemPresenter*>(this)->Stored(type, what);
}

double ItemPresenter::OtherItemAmount(int type) const {
  const unsigned slot = static_cast<unsigned>(type - ItemType::FragmentFirst);
  if (slot < mFragmentSlots.size() && mFragmentSlots[slot]) return *mFragmentSlots[slot];
  // The game's answers for Gift and Bet when they have no stored amount:
  // those below, without the look-up.
  if (mDefaultVirtualAmounts) {
    if (type == ItemType::Gift && !mGiftStored) return mFragmentSum;
    if (type == ItemType::Bet && !mBetStored) return mBetSource ? *mBetSource : CurrentBet();
  }
  if (auto it = m_items.find(type); it != m_items.end()) return it->second;
  if (mDefaultVirtualAmounts) {
    if (type == ItemType::Gift) return mFragmentSum;
    if (type == ItemType::SpinTime) {
      if (mSpinCount) return *mSpinCount;
      SaveSystem* s = Save();
      return s ? s->LoadInt(SaveKeys::TotalSpinNum, 0) : 0;
    }
    if (type == ItemType::Bet) return mBetSource ? *mBetSource : CurrentBet();
    return 0;
  }
  if (mVirtualItemGetAmountFunc) return mVirtualItemGetAmountFunc(type);
  return 0;
}

void ItemPresenter::SumFragments() {
  double sum = 0;
  if (mFragmentsInSlots) {
    // The slots hold every stored fragment kind, in type order as the map.
    for (const double* v : mFragmentSlots)
      if (v) sum += *v;
  } else {
    for (const auto& [t, v] : m_items)
      if (ItemType::IsFragment(t)) sum += v;
  }
  mFragmentSum = sum;
}

void ItemPresenter::Changed(int type, double before, std::string_view event) {
  if (ItemType::IsFragment(type)) SumFragments();
  if (!mSaveEachChange) {
    // Keeps the amount of the last save (a handful of types at most).
    for (const auto& u : mUnsaved)
      if (u.first == type) return;
    mUnsaved.emplace_back(type, before);
    return;
  }
  StoreAmount(type);
  Record(type, before);
  if (!event.empty()) pushEv(event);
}

void ItemPresenter::SetSaveEachChange(bool each) {
  if (each && !mSaveEachChange) {
    mSaveEachChange = true;
    SaveAll();
  }
  mSaveEachChange = each;
}

void ItemPresenter::SaveAll() {
  if (mUnsaved.empty()) return;
  std::vector<std::pair<int, double>> unsaved;
  unsaved.swap(mUnsaved);
  std::sort(unsaved.begin(), unsaved.end());  // stored and booked in type order
  auto source = LedgerSource("batch");
  bool gold = false, money = false, fragment = false;
  for (const auto& [type, before] : unsaved) {
    StoreAmount(type);
    Record(type, before);
    gold = gold || type == ItemType::GOLD;
    money = money || type == ItemType::MONEY;
    fragment = fragment || ItemType::IsFragment(type);
  }
  if (gold) pushEv(EventName::EV_GOLD_CHANGE);
  if (money) pushEv(EventName::EV_MONEY_CHANGE);
  if (fragment) pushEv(EventName::EV_FLAGMENT_CHANGE);
}

double ItemPresenter::GetGold() const { return Stored(ItemType::GOLD, "GetGold"); }
double ItemPresenter::GetMoney() const { return Stored(ItemType::MONEY, "GetMoney"); }

void ItemPresenter::StoreAmount(int type) {
  SaveSystem::Store().SetDouble(CachedItemKey(type), m_items[type]);
}

void ItemPresenter::Record(int type, double before) {
  auto& store = SaveSystem::Store();
  if (!store.KeepsLedger()) return;
  const double delta = m_items[type] - before;
  if (delta == 0) return;
  engine::World* w = engine::World::Current();
  const int64_t now = w ? static_cast<int64_t>(w->clock().UnixSeconds()) : 0;
  store.AppendLedger({now, type, delta, mLedgerSource});
}

std::map<int, double> ItemPresenter::LedgerDifferences() const {
  std::map<int, double> sums;
  for (const auto& e : SaveSystem::Store().Ledger()) sums[e.item] += e.delta;
  std::map<int, double> out;
  for (const auto& [type, amount] : m_items) {
    double diff = sums[type] - amount;
    // Money adds up in binary fractions: allow a hundredth of a cent.
    if (std::abs(diff) > (type == ItemType::MONEY ? 1e-4 : 0.5)) out[type] = diff;
  }
  for (const auto& [type, sum] : sums)
    if (!m_items.count(type) && std::abs(sum) > 0.5) out[type] = sum;
  return out;
}

namespace {
bool Finite(double v, const char* what) {
  if (std::isfinite(v)) return true;
  engine::Log::Error("{}: ignored a non-finite amount", what);
  return false;
}
}  // namespace

void ItemPresenter::AddGold(double gold) {
  if (!Finite(gold, "AddGold")) return;
  double& bal = Stored(ItemType::GOLD, "AddGold");
  const double before = bal;
  double whole = std::trunc(gold);
  bal = std::min(bal + whole, kMaxGold);
  Changed(ItemType::GOLD, before, EventName::EV_GOLD_CHANGE);
  if (mCounter) mCounter->AttributionReport(IAttributionCounter::GET_GOLD, static_cast<int64_t>(whole));
}

void ItemPresenter::AddMoney(double money) {
  if (!Finite(money, "AddMoney")) return;
  double& bal = Stored(ItemType::MONEY, "AddMoney");
  const double before = bal;
  bal += money;
  Changed(ItemType::MONEY, before, EventName::EV_MONEY_CHANGE);
  if (mCounter) mCounter->AttributionReport(IAttributionCounter::GET_MONEY, static_cast<int64_t>(std::trunc(money)));
  int band = MoneyBand(bal);
  if (band > 0 && std::find(m_report_money_range.begin(), m_report_money_range.end(), band) == m_report_money_range.end()) {
    m_report_money_range.push_back(band);
    SaveSystem::Store().SetString(DirectKeys::reportGameMoneyRange, MoneyRangeText(m_report_money_range));
  }
}

int ItemPresenter::MoneyBand(double b) {
  static constexpr double kLower[] = {4000, 5000, 6000, 7000, 8000, 9000, 9400, 9600, 9900, 9950, 9990};
  int band = 0;
  for (int i = 0; i < 11; ++i)
    if (b >= kLower[i]) band = i + 1;
  return band;
}

void ItemPresenter::AddItemDataByType(int type, double amount) {
  if (type == ItemType::GOLD) return AddGold(amount);
  if (type == ItemType::MONEY) return AddMoney(amount);
  if (!Finite(amount, "AddItemDataByType")) return;
  double& bal = Stored(type, "AddItemDataByType");
  const double before = bal;
  bal += std::trunc(amount);
  Changed(type, before, ItemType::IsFragment(type) ? EventName::EV_FLAGMENT_CHANGE : std::string_view());
}

void ItemPresenter::costGold(double gold) {
  if (!Finite(gold, "costGold")) return;
  double& bal = Stored(ItemType::GOLD, "costGold");
  const double before = bal;
  bal = std::max(0.0, bal - std::trunc(gold));
  Changed(ItemType::GOLD, before, EventName::EV_GOLD_CHANGE);
}

void ItemPresenter::SetGold(double gold) {
  if (!Finite(gold, "SetGold")) return;
  double& bal = Stored(ItemType::GOLD, "SetGold");
  const double before = bal;
  bal = std::trunc(gold);
  Changed(ItemType::GOLD, before, EventName::EV_GOLD_CHANGE);
}

void ItemPresenter::SetMoney(double money) {
  if (!Finite(money, "SetMoney")) return;
  double& bal = Stored(ItemType::MONEY, "SetMoney");
  const double before = bal;
  bal = money;
  Changed(ItemType::MONEY, before, EventName::EV_MONEY_CHANGE);
}

void ItemPresenter::InstallDefaultVirtualItemHook() {
  mVirtualItemGetAmountFunc = nullptr;
  mDefaultVirtualAmounts = true;
}

double ItemPresenter::CurrentBet() const {
  // The bet ladder is parsed once per table load; the position is the saved
  // "LastBet" (clamped to the ladder, as the slot controller reads it).
  if (mBetStamp != ConfigMgr::LoadStamp_S() || mBets.empty()) {
    mBets = core::ParseNumberList(ConstLookup::Str(ConstSettings::bet_list.id), ConstSettings::bet_list.range,
                                  "const_value", ConstSettings::bet_list.id);
    mBetStamp = ConfigMgr::LoadStamp_S();
  }
  SaveSystem* s = Save();
  int i = s ? s->LoadInt(SaveKeys::LastBet, 0) : 0;
  return mBets[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(mBets.size()) - 1))];
}

// ---------------------------------------------------------------- draws

int64_t ItemPresenter::DrawOneTo(int64_t total) {
  return 1 + static_cast<int64_t>(Utils::Rng().Bounded64(static_cast<uint64_t>(total)));
}

int ItemPresenter::randomByWeight(std::span<const int> weights) {
  int64_t total = 0;
  for (int w : weights) total += w > 0 ? w : 0;
  if (total < 1) return -1;
  int64_t r = DrawOneTo(total);
  int64_t run = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    run += weights[i] > 0 ? weights[i] : 0;
    if (run >= r) return static_cast<int>(i);
  }
  return -1;
}

std::optional<float> ItemPresenter::ScanRule(const AttenuationConfig& rule, const WeightConfig& conf, int ownType,
                                             double distributeAmount) const {
  int examined = rule.type != 0 ? rule.type : ownType;
  double b = getItemAmount(examined) + distributeAmount;
  // The threshold, fraction x reference, is computed in single precision.
  const float reference = static_cast<float>(conf.attenuation_reference);
  return core::LastSection(
      rule.val, b, [reference](float fraction) { return static_cast<double>(fraction * reference); },
      {"weight", conf.id});
}

std::optional<float> ItemPresenter::ScanRule(const WeightPlan::Rule& rule, const WeightConfig& conf, int ownType,
                                             double distributeAmount) const {
  if (!rule.prepared) return ScanRule(*rule.rule, conf, ownType, distributeAmount);
  double b = getItemAmount(rule.type != 0 ? rule.type : ownType) + distributeAmount;
  for (size_t i = rule.threshold.size(); i-- > 0;)
    if (rule.threshold[i] <= b) return rule.factor[i];
  return std::nullopt;
}

void ItemPresenter::PrepareRules(const std::vector<AttenuationConfig>& rules, float reference,
                                 std::vector<WeightPlan::Rule>& out) {
  for (const AttenuationConfig& r : rules) {
    auto& p = out.emplace_back();
    p.rule = &r;
    p.type = r.type;
    p.prepared = true;
    for (const auto& row : r.val) {
      const double t = row.size() == 2 ? static_cast<double>(row[0] * reference) : 0;
      if (row.size() != 2 || !std::isfinite(t)) {
        p.prepared = false;
        break;
      }
      p.threshold.push_back(t);
      p.factor.push_back(row[1]);
    }
    if (!p.prepared) p.threshold.clear(), p.factor.clear();
  }
}

// ---------------------------------------------------------------- plans

void ItemPresenter::SyncPlans() const {
  uint64_t stamp = ConfigMgr::LoadStamp_S();
  if (stamp == mPlanStamp) return;
  // The first use in a store, or a table was (re)loaded since the plans were
  // built: they may point into replaced tables.
  mWeightPlans.clear();
  mRewardPlans.clear();
  mRecentPlans.fill({nullptr, nullptr});
  mPlanStamp = stamp;
}

const ItemPresenter::WeightPlan& ItemPresenter::PlanOf(const std::string& weightId) const {
  if (auto it = mWeightPlans.find(weightId); it != mWeightPlans.end()) return it->second;
  WeightPlan p;
  p.conf = &DataPresenterConfExtent::getWeightConfById(weightId);
  p.item = DataPresenterConfExtent::Items().Find(p.conf->itemid);
  if (!p.item) p.itemFault = ContentError("weight", p.conf->id, "itemid '" + p.conf->itemid + "' is not in table 'item'");
  try {
    ParseDefaultVal(*p.conf, p.valMin, p.valMax, p.valRange);
  } catch (const ContentError& e) {
    p.valFault = e;
  }
  const float reference = static_cast<float>(p.conf->attenuation_reference);
  PrepareRules(p.conf->weight_attenuation, reference, p.weightRules);
  PrepareRules(p.conf->attenuation, reference, p.amountRules);
  if (!p.conf->rate.empty()) p.rate = DataPresenterConfExtent::getRateConfig(p.conf->rate);
  auto it = mWeightPlans.emplace(weightId, std::move(p)).first;
  it->second.wid = &it->first;
  return it->second;
}

const ItemPresenter::RewardPlan& ItemPresenter::RewardPlanOf(const std::string& rewardId) const {
  // Callers on the spin path pass the same few id strings again and again:
  // a small cache by the string's address (and text) skips the hashing.
  for (const auto& [key, plan] : mRecentPlans)
    if (key == &rewardId && plan->key == rewardId) return *plan->plan;
  const RewardPlan& plan = FindRewardPlan(rewardId);
  auto& slot = mRecentPlans[mRecentNext++ % mRecentPlans.size()];
  slot = {&rewardId, &mRecentStore[&slot - mRecentPlans.data()]};
  slot.second->key = rewardId;
  slot.second->plan = &plan;
  return plan;
}

const ItemPresenter::RewardPlan& ItemPresenter::FindRewardPlan(const std::string& rewardId) const {
  if (auto it = mRewardPlans.find(rewardId); it != mRewardPlans.end()) return it->second;
  RewardPlan plan;
  plan.conf = &DataPresenterConfExtent::getRewardConfById(rewardId);
  for (const std::string& wid : plan.conf->weight_list) {
    if (!DataPresenterConfExtent::Weights().Has(wid)) {
      plan.fault = ContentError("reward", rewardId, "weight id '" + wid + "' is not in table 'weight'");
      break;
    }
    const WeightPlan& p = PlanOf(wid);
    if (!p.item) {
      plan.fault = ContentError("weight", wid, "itemid '" + p.conf->itemid + "' is not in table 'item'");
      break;
    }
    plan.entries.push_back(&p);
  }
  if (!plan.fault && plan.entries.size() == 1 && plan.conf->count.size() == 1 && plan.conf->count[0] > 0)
    plan.singleEntryCount = plan.conf->count[0];
  return mRewardPlans.emplace(rewardId, std::move(plan)).first->second;
}

// ---------------------------------------------------------------- weights and amounts

int ItemPresenter::PlanWeight(const WeightPlan& p, double distributeAmount) const {
  const WeightConfig& conf = *p.conf;
  float factor = 1;
  if (!conf.weight_attenuation.empty()) {
    if (!p.item) throw *p.itemFault;
    for (const auto& rule : p.weightRules)
      if (auto f = ScanRule(rule, conf, p.item->type, distributeAmount)) factor *= *f;
  }
  return static_cast<int>(factor * static_cast<float>(conf.weight));
}

float ItemPresenter::PlanAttenuation(const WeightPlan& p, double distributeAmount) const {
  const WeightConfig& conf = *p.conf;
  float factor = 1;
  if (!conf.attenuation.empty()) {
    if (!p.item) throw *p.itemFault;
    for (const auto& rule : p.amountRules)
      if (auto f = ScanRule(rule, conf, p.item->type, distributeAmount)) factor = *f;
  }
  return factor;
}

float ItemPresenter::PlanAmount(const WeightPlan& p, int itemType, double distributeAmount) const {
  if (PlanWeight(p, distributeAmount) == 0) return 0;
  return PlanAmountOfWeighted(p, itemType, distributeAmount);
}

float ItemPresenter::PlanAmountOfWeighted(const WeightPlan& p, int itemType, double distributeAmount) const {
  if (p.valFault) throw *p.valFault;
  double amount = p.valRange ? Utils::RandomRange(p.valMin, p.valMax) : p.valMin;
  amount *= PlanAttenuation(p, distributeAmount);
  if (itemType != ItemType::GOLD && itemType != ItemType::MONEY) amount = std::trunc(amount);
  if (!p.conf->rate.empty())
    amount *= PlanRate(p, getItemAmount(p.conf->rate_type != 0 ? p.conf->rate_type : itemType));
  return static_cast<float>(amount);
}

int ItemPresenter::getWeightById(const std::string& weightId, double distributeAmount) const {
  SyncPlans();
  return PlanWeight(PlanOf(weightId), distributeAmount);
}

float ItemPresenter::calcAttenuation(const std::string& weightId, double distributeAmount) const {
  SyncPlans();
  return PlanAttenuation(PlanOf(weightId), distributeAmount);
}

Item ItemPresenter::calcRewardItemAmount(Item item, double distributeAmount) const {
  SyncPlans();
  item.amount = PlanAmount(PlanOf(item.wid), item.type, distributeAmount);
  return item;
}

// ---------------------------------------------------------------- reward draws

void ItemPresenter::EntryWeights(const RewardPlan& plan) const {
  std::vector<int>& candidates = mDrawCandidates;
  std::vector<int>& weights = mDrawWeights;
  candidates.clear();
  weights.clear();
  for (size_t k = 0; k < plan.entries.size(); ++k) {
    int w = PlanWeight(*plan.entries[k], 0);
    if (w == 0) continue;
    candidates.push_back(static_cast<int>(k));
    weights.push_back(w);
  }
  if (plan.fault) throw *plan.fault;
}

int ItemPresenter::DrawCount(const RewardConf& reward) {
  if (reward.count.size() == 1) return reward.count[0];
  if (reward.count.size() >= 2)
    return Utils::RandomRange(std::min(reward.count[0], reward.count[1]), std::max(reward.count[0], reward.count[1]));
  return 0;
}

void ItemPresenter::DrawEntries(const RewardPlan& plan, int count, bool isDuplicate, std::vector<int>& out) const {
  EntryWeights(plan);
  DrawFromWeights(count == 0 ? DrawCount(*plan.conf) : count, isDuplicate, out);
}

void ItemPresenter::DrawFromWeights(int count, bool isDuplicate, std::vector<int>& out) const {
  std::vector<int>& candidates = mDrawCandidates;
  std::vector<int>& weights = mDrawWeights;
  while (!candidates.empty() && static_cast<int>(out.size()) < count) {
    int i = randomByWeight(weights);
    if (i < 0) break;
    out.push_back(candidates[static_cast<size_t>(i)]);
    if (!isDuplicate) {
      candidates.erase(candidates.begin() + i);
      weights.erase(weights.begin() + i);
    }
  }
}

std::vector<Item> ItemPresenter::calcRandomItems(const std::string& rewardId, int count, bool isDuplicate) const {
  SyncPlans();
  const RewardPlan& plan = RewardPlanOf(rewardId);
  mDrawn.clear();
  DrawEntries(plan, count, isDuplicate, mDrawn);
  std::vector<Item> out;
  out.reserve(mDrawn.size());
  for (int k : mDrawn) {
    const WeightPlan& p = *plan.entries[static_cast<size_t>(k)];
    out.push_back(Item{p.item->type, *p.wid, p.conf->itemid, 0});
  }
  return out;
}

template <class F>
void ItemPresenter::AmountsOfDrawn(const RewardPlan& plan, F&& onItem) const {
  // Each amount sees what this draw has already handed out of its type.
  mDrawGiven.clear();
  for (int k : mDrawn) {
    const WeightPlan& p = *plan.entries[static_cast<size_t>(k)];
    int type = p.item->type;
    auto given = std::find_if(mDrawGiven.begin(), mDrawGiven.end(), [&](const auto& g) { return g.first == type; });
    if (given == mDrawGiven.end()) given = mDrawGiven.insert(mDrawGiven.end(), {type, 0.0});
    float amount = PlanAmount(p, type, given->second);
    if (amount == 0) continue;
    given->second += amount;
    if constexpr (std::is_same_v<decltype(onItem(p, amount)), bool>) {
      if (!onItem(p, amount)) return;  // the caller has what it needs
    } else {
      onItem(p, amount);
    }
  }
}

template <class F>
void ItemPresenter::DrawWithAmounts(const std::string& rewardId, F&& onItem) const {
  SyncPlans();
  const RewardPlan& plan = RewardPlanOf(rewardId);
  mDrawn.clear();
  DrawEntries(plan, 0, true, mDrawn);
  AmountsOfDrawn(plan, onItem);
}

void ItemPresenter::AddFirstItemsOfDraws(const std::string& rewardId, int units, std::vector<Item>& list) const {
  if (units <= 0) return;
  SyncPlans();
  const RewardPlan& plan = RewardPlanOf(rewardId);
  // No balance changes between the units (nothing is credited here), so
  // every unit's DrawEntries would work out these same weights again.
  EntryWeights(plan);
  auto merge = [&list](const WeightPlan& p, float amount) {
    const int type = p.item->type;
    auto it = std::find_if(list.begin(), list.end(), [&](const Item& i) { return i.type == type; });
    if (it != list.end())
      it->amount += amount;
    else
      list.push_back(Item{type, *p.wid, p.conf->itemid, amount});
  };
  for (int u = 0; u < units; ++u) {
    mDrawn.clear();
    DrawFromWeights(DrawCount(*plan.conf), true, mDrawn);  // draws with repeats leave the weights as they are
    if (mDrawn.size() == 1) {
      // One entry drawn (a reward of count 1, as the gift box is): nothing
      // of its type is handed out before it, so its weight is the positive
      // candidate weight above, and PlanAmount is its weighted amount.
      const WeightPlan& p = *plan.entries[static_cast<size_t>(mDrawn[0])];
      const float amount = PlanAmountOfWeighted(p, p.item->type, 0);
      if (amount != 0) merge(p, amount);
      continue;
    }
    // Every amount is drawn, as calcRewardItemWithAmount does, so the random
    // stream is that of separate calls; only the first one counts.
    bool first = true;
    AmountsOfDrawn(plan, [&](const WeightPlan& p, float amount) {
      if (first) merge(p, amount);
      first = false;
    });
  }
}

std::vector<Item> ItemPresenter::calcRewardItemWithAmount(const std::string& rewardId) const {
  std::vector<Item> out;
  DrawWithAmounts(rewardId, [&](const WeightPlan& p, float amount) {
    out.push_back(Item{p.item->type, *p.wid, p.conf->itemid, amount});
  });
  return out;
}

float ItemPresenter::calcFirstRewardAmount(const std::string& rewardId) const {
  SyncPlans();
  const RewardPlan& plan = RewardPlanOf(rewardId);
  if (plan.singleEntryCount > 0) {
    // One entry drawn a fixed number of times (the egg prizes): every draw
    // is that entry while its weight is positive, and none when it is not;
    // until an amount is not 0 each one sees nothing handed out yet. The
    // entry draws are still made, so that the random stream stays that of
    // the general draw.
    // The entry draws themselves cannot give anything but that entry, so
    // they are not made.
    const WeightPlan& p = *plan.entries[0];
    const int w = PlanWeight(p, 0);
    if (w <= 0) return 0;
    for (int k = 0; k < plan.singleEntryCount; ++k)
      if (float amount = PlanAmountOfWeighted(p, p.item->type, 0); amount != 0) return amount;
    return 0;
  }
  // The first amount that is not 0. Amounts of the later entries cannot
  // change it (each sees only what came before it), so they are not drawn.
  float first = 0;
  DrawWithAmounts(rewardId, [&](const WeightPlan&, float amount) {
    first = amount;
    return false;
  });
  return first;
}

ItemPresenter::FirstAmount ItemPresenter::PrepareFirstRewardAmount(const std::string& rewardId) const {
  SyncPlans();
  const RewardPlan& plan = RewardPlanOf(rewardId);
  FirstAmount f;
  f.rewardId = &rewardId;
  f.planStamp = mPlanStamp;
  if (plan.singleEntryCount <= 0) return f;  // drawn by calcFirstRewardAmount
  const WeightPlan& p = *plan.entries[0];
  f.entry = &p;
  f.count = plan.singleEntryCount;
  // What calcFirstRewardAmount reads from the balances, in its order: the
  // entry's weight, then (when the default value parses) the amount factor
  // and the amount the rate looks at.
  f.zero = PlanWeight(p, 0) <= 0;
  // The balances those read: the rules of the weight (and, when it is
  // used, of the amount factor) and the rate's amount.
  if (!p.conf->weight_attenuation.empty())
    for (const auto& rule : p.weightRules) ReadOfRule(rule, p.item->type, f);
  if (!f.zero && !p.valFault) {
    f.attenuation = PlanAttenuation(p, 0);
    if (!p.conf->attenuation.empty())
      for (const auto& rule : p.amountRules) ReadOfRule(rule, p.item->type, f);
    if (p.rate) {
      const int type = p.conf->rate_type != 0 ? p.conf->rate_type : p.item->type;
      f.rateAmount = getItemAmount(type);
      // The rate's weights are looked up at this very amount.
      f.reads.Add(type, f.rateAmount, std::nextafter(f.rateAmount, std::numeric_limits<double>::infinity()));
      // One candidate at this amount: PlanRate gives its multiplier at every
      // draw and draws nothing, so the amount draws take it as it is.
      PlanRateWeights(p, f.rateAmount);
      if (p.ratePositive == 1) {
        f.rateFixed = true;
        f.rateMul = p.rate->rate[static_cast<size_t>(p.rateOnly)].mul;
      }
    }
  }
  return f;
}

void ItemPresenter::ReadOfRule(const WeightPlan::Rule& rule, int ownType, FirstAmount& f) const {
  const int type = rule.type != 0 ? rule.type : ownType;
  const double b = getItemAmount(type);
  if (!rule.prepared) {
    f.reads.Add(type, b, std::nextafter(b, std::numeric_limits<double>::infinity()));
    return;
  }
  // The scan takes the last pair whose threshold b reaches; another
  // balance takes the same pair inside the same interval.
  const ThresholdStep step = LastReached(rule.threshold, b);
  f.reads.Add(type, step.lo, step.hi);
}

bool ItemPresenter::FirstAmountHolds(const FirstAmount& f) const {
  return FirstAmountHolds(f, ConfigMgr::LoadStamp_S());
}

float ItemPresenter::DrawFirstRewardAmount(const FirstAmount& f) const {
  // Plans rebuilt since (a table was loaded): the general path.
  if (!f.entry || f.planStamp != mPlanStamp) return calcFirstRewardAmount(*f.rewardId);
  if (f.zero) return 0;
  const WeightPlan& p = *static_cast<const WeightPlan*>(f.entry);
  if (p.valFault) throw *p.valFault;
  const int itemType = p.item->type;
  // PlanAmountOfWeighted with the balance-dependent parts prepared.
  for (int k = 0; k < f.count; ++k) {
    double amount = p.valRange ? Utils::RandomRange(p.valMin, p.valMax) : p.valMin;
    amount *= f.attenuation;
    if (itemType != ItemType::GOLD && itemType != ItemType::MONEY) amount = std::trunc(amount);
    if (p.rate) amount *= f.rateFixed ? f.rateMul : PlanRate(p, f.rateAmount);
    if (const float out = static_cast<float>(amount); out != 0) return out;
  }
  return 0;
}

std::vector<Item> ItemPresenter::ConvertItem(const Item& item, int depth) const {
  const ItemConfig* ic = DataPresenterConfExtent::Items().Find(item.iId);
  if (!ic) throw ContentError("item", item.iId, "no such id");
  if (ic->reward_convert.empty()) return {item};
  if (depth > 16) throw ContentError("item", item.iId, "reward_convert chain does not end (cycle?)");
  std::vector<Item> out;
  for (const Item& x : calcRewardItemWithAmount(ic->reward_convert)) {
    std::vector<Item> c = ConvertItem(x, depth + 1);
    if (!c.empty()) out.push_back(std::move(c.front()));
  }
  return out;
}

std::vector<Item> ItemPresenter::convertRandomItemToConfirmItem(const Item& item) const { return ConvertItem(item, 0); }

std::vector<Item> ItemPresenter::calcRewardItemWithAmountAndFinal(const std::string& rewardId) const {
  std::vector<Item> out;
  for (const Item& e : calcRandomItems(rewardId, 0, false)) {
    std::vector<Item> c = convertRandomItemToConfirmItem(e);
    if (c.empty()) continue;
    out.push_back(calcRewardItemAmount(std::move(c.front()), 0));
  }
  return out;
}

int ItemPresenter::getRateWeight(const std::vector<std::vector<double>>& damping, double amount, int64_t max,
                                std::string_view rateId) {
  std::optional<double> w = core::LastSection(
      damping, amount, [max](double fraction) { return fraction * static_cast<double>(max); }, {"rate", rateId});
  return w ? static_cast<int>(*w) : 0;
}

double ItemPresenter::PlanRate(const WeightPlan& p, double amount) const {
  // calcRate on the record resolved with the plan. The weights depend only on
  // the amount looked at, which stays the same from draw to draw for a rate
  // on the bet: they are worked out again only when it changes.
  if (!p.rate) return 1;
  const RateConfig& conf = *p.rate;
  PlanRateWeights(p, amount);
  // A step of the table with one candidate is that candidate: no draw is
  // spent on it (the weighted pick could give nothing else).
  if (p.ratePositive == 1) return conf.rate[static_cast<size_t>(p.rateOnly)].mul;
  int i = randomByWeight(std::span<const int>(p.rateWeights.data(), p.rateWeights.size()));
  if (i < 0) throw ContentError("rate", p.conf->rate, "zero total weight at amount " + std::to_string(amount));
  return conf.rate[static_cast<size_t>(i)].mul;
}

void ItemPresenter::PlanRateWeights(const WeightPlan& p, double amount) const {
  const RateConfig& conf = *p.rate;
  if (!(amount == p.rateAmount)) {
    p.rateWeights.resize(conf.rate.size());
    int positive = 0, only = -1;
    for (size_t i = 0; i < conf.rate.size(); ++i) {
      p.rateWeights[i] = getRateWeight(conf.rate[i].damping, amount, conf.max, p.conf->rate);
      if (p.rateWeights[i] > 0) ++positive, only = static_cast<int>(i);
    }
    p.ratePositive = positive;
    p.rateOnly = only;
    p.rateAmount = amount;
  }
}

double ItemPresenter::calcRate(double amount, const std::string& rateId) const {
  const RateConfig* conf = DataPresenterConfExtent::getRateConfig(rateId);
  if (!conf) return 1;
  std::array<int, 16> small{};
  std::vector<int> big;
  std::span<int> weights;
  if (conf->rate.size() <= small.size()) {
    weights = std::span<int>(small.data(), conf->rate.size());
  } else {
    big.resize(conf->rate.size());
    weights = big;
  }
  int positive = 0, only = -1;
  for (size_t i = 0; i < conf->rate.size(); ++i) {
    weights[i] = getRateWeight(conf->rate[i].damping, amount, conf->max, rateId);
    if (weights[i] > 0) ++positive, only = static_cast<int>(i);
  }
  // A step of the table with one candidate is that candidate: no draw is
  // spent on it (the weighted pick could give nothing else).
  if (positive == 1) return conf->rate[static_cast<size_t>(only)].mul;
  int i = randomByWeight(std::span<const int>(weights.data(), weights.size()));
  if (i < 0) throw ContentError("rate", rateId, "zero total weight at amount " + std::to_string(amount));
  return conf->rate[static_cast<size_t>(i)].mul;
}
