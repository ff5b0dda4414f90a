#include "economy/item_presenter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "core/event_names.h"
#include "core/save_system.h"
#include "engine/log.h"

namespace {

std::string ItemKey(int type) { return std::string(DirectKeys::ItemPrefix) + std::to_string(type); }

// "n" or "min,max" -> a whole number (uniform between min and max, both ends).
int ParseDefaultVal(const WeightConfig& conf) {
  const std::string& s = conf.default_val;
  auto bad = [&]() { return ContentError("weight", conf.id, "default_val '" + s + "' is not 'n' or 'min,max'"); };
  size_t comma = s.find(',');
  auto parse = [&](const std::string& part) {
    size_t used = 0;
    int v = 0;
    try {
      v = std::stoi(part, &used);
    } catch (const std::exception&) {
      throw bad();
    }
    while (used < part.size() && part[used] == ' ') ++used;
    if (used != part.size()) throw bad();
    return v;
  };
  if (comma == std::string::npos) return parse(s);
  if (s.find(',', comma + 1) != std::string::npos) throw bad();
  int a = parse(s.substr(0, comma));
  int b = parse(s.substr(comma + 1));
  return Utils::RandomRange(std::min(a, b), std::max(a, b));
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
    m_items[r.type] = store.GetFloat(ItemKey(r.type), 0.f);
  }
  m_report_money_range.clear();
  std::string text = store.GetString(DirectKeys::reportGameMoneyRange, "[]");
  try {
    auto j = nlohmann::json::parse(text);
    m_report_money_range = j.get<std::vector<int>>();
  } catch (const std::exception& e) {
    engine::Log::Error("reportGameMoneyRange is damaged, starting empty: {}", e.what());
    m_report_money_range.clear();
  }
}

double& ItemPresenter::Stored(int type, const char* what) {
  auto it = m_items.find(type);
  if (it == m_items.end()) throw ContentError("item", std::to_string(type), std::string(what) + ": type has no stored amount");
  return it->second;
}
const double& ItemPresenter::Stored(int type, const char* what) const {
  return const_cast<ItemPresenter*>(this)->Stored(type, what);
}

double ItemPresenter::getItemAmount(int type) const {
  if (auto it = m_items.find(type); it != m_items.end()) return it->second;
  if (mVirtualItemGetAmountFunc) return mVirtualItemGetAmountFunc(type);
  return 0;
}

double ItemPresenter::GetGold() const { return Stored(ItemType::GOLD, "GetGold"); }
double ItemPresenter::GetMoney() const { return Stored(ItemType::MONEY, "GetMoney"); }

void ItemPresenter::StoreAmount(int type) {
  SaveSystem::Store().SetFloat(ItemKey(type), static_cast<float>(m_items[type]));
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
  double whole = std::trunc(gold);
  bal = std::min(bal + whole, kMaxGold);
  StoreAmount(ItemType::GOLD);
  pushEv(EventName::EV_GOLD_CHANGE);
  if (mCounter) mCounter->AttributionReport(IAttributionCounter::GET_GOLD, static_cast<int64_t>(whole));
}

void ItemPresenter::AddMoney(double money) {
  if (!Finite(money, "AddMoney")) return;
  double& bal = Stored(ItemType::MONEY, "AddMoney");
  bal += money;
  StoreAmount(ItemType::MONEY);
  pushEv(EventName::EV_MONEY_CHANGE);
  if (mCounter) mCounter->AttributionReport(IAttributionCounter::GET_MONEY, static_cast<int64_t>(std::trunc(money)));
  int band = MoneyBand(bal);
  if (band > 0 && std::find(m_report_money_range.begin(), m_report_money_range.end(), band) == m_report_money_range.end()) {
    m_report_money_range.push_back(band);
    SaveSystem::Store().SetString(DirectKeys::reportGameMoneyRange, nlohmann::json(m_report_money_range).dump());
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
  bal += std::trunc(amount);
  StoreAmount(type);
  if (ItemType::IsFragment(type)) pushEv(EventName::EV_FLAGMENT_CHANGE);
}

void ItemPresenter::costGold(double gold) {
  if (!Finite(gold, "costGold")) return;
  double& bal = Stored(ItemType::GOLD, "costGold");
  bal = std::max(0.0, bal - std::trunc(gold));
  StoreAmount(ItemType::GOLD);
  pushEv(EventName::EV_GOLD_CHANGE);
}

void ItemPresenter::SetGold(double gold) {
  if (!Finite(gold, "SetGold")) return;
  Stored(ItemType::GOLD, "SetGold") = std::trunc(gold);
  StoreAmount(ItemType::GOLD);
  pushEv(EventName::EV_GOLD_CHANGE);
}

void ItemPresenter::SetMoney(double money) {
  if (!Finite(money, "SetMoney")) return;
  Stored(ItemType::MONEY, "SetMoney") = money;
  StoreAmount(ItemType::MONEY);
  pushEv(EventName::EV_MONEY_CHANGE);
}

void ItemPresenter::InstallDefaultVirtualItemHook() {
  SetVirtualItemGetAmountFunc([this](int type) -> double {
    if (type == ItemType::Gift) {
      double sum = 0;
      for (const auto& [t, v] : m_items)
        if (ItemType::IsFragment(t)) sum += v;
      return sum;
    }
    if (type == ItemType::SpinTime) {
      SaveSystem* s = Save();
      return s ? s->LoadInt(SaveKeys::TotalSpinNum, 0) : 0;
    }
    return 0;
  });
}

// ---------------------------------------------------------------- draws

int64_t ItemPresenter::DrawOneTo(int64_t total) {
  if (total <= INT32_MAX) return Utils::RandomRange(1, static_cast<int>(total));
  return std::uniform_int_distribution<int64_t>(1, total)(Utils::Rng());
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
  for (auto it = rule.val.rbegin(); it != rule.val.rend(); ++it) {
    if (it->size() < 2) throw ContentError("weight", conf.id, "attenuation pair needs [fraction, factor]");
    float threshold = (*it)[0] * static_cast<float>(conf.attenuation_reference);
    if (b >= threshold) return (*it)[1];
  }
  return std::nullopt;
}

namespace {
int OwnType(const WeightConfig& conf) {
  if (const ItemConfig* item = DataPresenterConfExtent::Items().Find(conf.itemid)) return item->type;
  throw ContentError("weight", conf.id, "itemid '" + conf.itemid + "' is not in table 'item'");
}
}  // namespace

int ItemPresenter::getWeightById(const std::string& weightId, double distributeAmount) const {
  const WeightConfig& conf = DataPresenterConfExtent::getWeightConfById(weightId);
  float factor = 1;
  if (!conf.weight_attenuation.empty()) {
    int own = OwnType(conf);
    for (const auto& rule : conf.weight_attenuation)
      if (auto f = ScanRule(rule, conf, own, distributeAmount)) factor *= *f;
  }
  return static_cast<int>(factor * static_cast<float>(conf.weight));
}

float ItemPresenter::calcAttenuation(const std::string& weightId, double distributeAmount) const {
  const WeightConfig& conf = DataPresenterConfExtent::getWeightConfById(weightId);
  float factor = 1;
  if (!conf.attenuation.empty()) {
    int own = OwnType(conf);
    for (const auto& rule : conf.attenuation)
      if (auto f = ScanRule(rule, conf, own, distributeAmount)) factor = *f;
  }
  return factor;
}

Item ItemPresenter::calcRewardItemAmount(Item item, double distributeAmount) const {
  if (getWeightById(item.wid, distributeAmount) == 0) {
    item.amount = 0;
    return item;
  }
  const WeightConfig& conf = DataPresenterConfExtent::getWeightConfById(item.wid);
  double amount = ParseDefaultVal(conf);
  amount *= calcAttenuation(item.wid, distributeAmount);
  if (item.type != ItemType::GOLD && item.type != ItemType::MONEY) amount = std::trunc(amount);
  if (!conf.rate.empty()) amount *= calcRate(getItemAmount(item.type), conf.rate);
  item.amount = static_cast<float>(amount);
  return item;
}

std::vector<Item> ItemPresenter::calcRandomItems(const std::string& rewardId, int count, bool isDuplicate) const {
  const RewardConf& reward = DataPresenterConfExtent::getRewardConfById(rewardId);
  std::vector<Item> candidates;
  std::vector<int> weights;
  candidates.reserve(reward.weight_list.size());
  weights.reserve(reward.weight_list.size());
  for (const std::string& wid : reward.weight_list) {
    const WeightConfig* wc = DataPresenterConfExtent::Weights().Find(wid);
    if (!wc) throw ContentError("reward", rewardId, "weight id '" + wid + "' is not in table 'weight'");
    const ItemConfig* ic = DataPresenterConfExtent::Items().Find(wc->itemid);
    if (!ic) throw ContentError("weight", wid, "itemid '" + wc->itemid + "' is not in table 'item'");
    int w = getWeightById(wid, 0);
    if (w == 0) continue;
    candidates.push_back(Item{ic->type, wid, wc->itemid, 0});
    weights.push_back(w);
  }
  if (count == 0) {
    if (reward.count.size() == 1)
      count = reward.count[0];
    else if (reward.count.size() >= 2)
      count = Utils::RandomRange(std::min(reward.count[0], reward.count[1]), std::max(reward.count[0], reward.count[1]));
  }
  std::vector<Item> out;
  if (count > 0) out.reserve(static_cast<size_t>(count));
  while (!candidates.empty() && static_cast<int>(out.size()) < count) {
    int i = randomByWeight(weights);
    if (i < 0) break;
    out.push_back(candidates[static_cast<size_t>(i)]);
    if (!isDuplicate) {
      candidates.erase(candidates.begin() + i);
      weights.erase(weights.begin() + i);
    }
  }
  return out;
}

std::vector<Item> ItemPresenter::calcRewardItemWithAmount(const std::string& rewardId) const {
  std::vector<Item> items = calcRandomItems(rewardId, 0, true);
  std::vector<std::pair<int, double>> given;  // type -> amount handed out in this call
  auto sumOf = [&](int type) -> double& {
    for (auto& g : given)
      if (g.first == type) return g.second;
    given.emplace_back(type, 0.0);
    return given.back().second;
  };
  std::vector<Item> out;
  out.reserve(items.size());
  for (Item& it : items) {
    double& sum = sumOf(it.type);
    Item r = calcRewardItemAmount(std::move(it), sum);
    if (r.amount == 0) continue;
    sum += r.amount;
    out.push_back(std::move(r));
  }
  return out;
}

float ItemPresenter::calcFirstRewardAmount(const std::string& rewardId) const {
  std::vector<Item> items = calcRewardItemWithAmount(rewardId);
  return items.empty() ? 0.f : items.front().amount;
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

int ItemPresenter::getRateWeight(const std::vector<std::vector<double>>& damping, double amount, int64_t max) {
  for (auto it = damping.rbegin(); it != damping.rend(); ++it) {
    if (it->size() < 2) continue;
    if (amount >= (*it)[0] * static_cast<double>(max)) return static_cast<int>((*it)[1]);
  }
  return 0;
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
  for (size_t i = 0; i < conf->rate.size(); ++i) weights[i] = getRateWeight(conf->rate[i].damping, amount, conf->max);
  int i = randomByWeight(std::span<const int>(weights.data(), weights.size()));
  if (i < 0) throw ContentError("rate", rateId, "zero total weight at amount " + std::to_string(amount));
  return conf->rate[static_cast<size_t>(i)].mul;
}
