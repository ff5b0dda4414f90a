/*
 * Validates the game's content tables and throws on the first problem found, naming the table and,
 * where it can, the record and member. CheckTableText parses one table, checks its outer shape and
 * passes it to CheckDoc, which applies that table's field rules and then builds its typed records.
 * CheckAll does this for each listed table, fetches the typed tables from the config store, and
 * finally runs CheckReferences, which follows ids from one table to another. That order matters,
 * because the reference checks assume tables that are well formed on their own.
 */
#include "slot/table_check.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "core/config_mgr.h"
#include "core/const_settings.h"
#include "economy/excel_reader.h"
#include "economy/item_records.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "core/language_conf.h"
#include "slot/config_mgr_for_game_loader_extent.h"
#include "slot/payline_evaluator.h"
#include "slot/slot_records.h"

namespace TableCheck {
namespace {

using config_detail::Build;

// Being noreturn, it lets callers use a pointer or value straight after the test that refuses a
// bad one.
[[noreturn]] void Refuse(std::string_view table, std::string_view id, const std::string& why) {
  throw ContentError(std::string(table), std::string(id), why);
}

// One record of a table, as JSON, with what names it in an error.
struct Rec {
  // The table name and the JSON are borrowed, so a Rec must not outlive the document it was made
  // from. Only the id is its own copy.
  std::string_view table;
  std::string id;
  const ojson& j;

  // Returns null only when the member is absent. A member holding JSON null still gives a pointer,
  // so callers that treat the two alike must also test is_null.
  const ojson* Member(const char* name) const {
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
  }
  const ojson& Required(const char* name) const {
    const ojson* m = Member(name);
    if (!m || m->is_null()) Refuse(table, id, std::string("member '") + name + "' is missing");
    return *m;
  }
  [[noreturn]] void Bad(const char* name, const std::string& why) const {
    Refuse(table, id, std::string("member '") + name + "' " + why);
  }
  // A required whole number within [min, max].
  void Int(const char* name, double min, double max) const {
    const ojson& m = Required(name);
    // The test is on the JSON type, so 3 passes but 3.0 is refused although its value is whole.
    if (!m.is_number_integer()) Bad(name, "must be a whole number");
    double v = m.get<double>();
    if (!(v >= min && v <= max)) Bad(name, "is outside [" + Shown(min) + ", " + Shown(max) + "]");
  }
  void Number(const char* name, double min, double max) const {
    const ojson& m = Required(name);
    if (!m.is_number()) Bad(name, "must be a number");
    double v = m.get<double>();
    // Both bounds are inclusive. The finite test comes on top of the range test, so an infinite
    // value fails whatever bounds a caller passes.
    if (!std::isfinite(v) || !(v >= min && v <= max)) Bad(name, "is outside [" + Shown(min) + ", " + Shown(max) + "]");
  }
  void Text(const char* name) const {
    const ojson& m = Required(name);
    if (!m.is_string() || m.get_ref<const std::string&>().empty()) Bad(name, "must be a non-empty text");
  }
  // A list of [threshold, value] pairs of finite numbers; absent is allowed
  // unless `required` (then it must also hold at least one pair).
  void Pairs(const char* name, bool required = false) const {
    const ojson* m = required ? &Required(name) : Member(name);
    // An optional member that is null counts as absent, and an optional empty list passes as well,
    // because the loop below has nothing to test.
    if (!m || m->is_null()) return;
    if (!m->is_array()) Bad(name, "must be a list of [threshold, value] pairs");
    if (required && m->empty()) Bad(name, "is empty");
    for (size_t i = 0; i < m->size(); ++i) {
      const ojson& p = (*m)[i];
      // The order of the tests matters: the size is known to be 2 before p[0] and p[1] are read,
      // and both are known to be numbers before they are converted.
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
          !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>()))
        Bad(name, "row " + std::to_string(i) + " is not a [threshold, value] pair of numbers");
    }
  }
  static std::string Shown(double v) {
    // Whole bounds print without decimals, so 1e6 appears as 1000000 in a message. The 1e15 limit
    // keeps the cast to long long within range.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
  }
};

// "#<index>" names a record of a list table.
std::string IndexName(size_t i) {
  std::string s(1, '#');
  s += std::to_string(i);
  return s;
}

// Runs the rule on each record and names it for errors: by its key in an object, by its position
// in a list, so the first list record is \"#0\". A document that is not an object is taken as a
// list, which CheckTableText has made sure of.
void ForEachRecord(std::string_view table, const ojson& doc, const std::function<void(const Rec&)>& rule) {
  if (doc.is_object()) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      // An entry under the key \"null\" is not a record. RecordCount leaves it out too, so a table
      // holding nothing else counts as empty.
      if (it.key() == "null") continue;
      if (!it.value().is_object()) Refuse(table, it.key(), "the record is not a JSON object");
      rule(Rec{table, it.key(), it.value()});
    }
  } else {
    for (size_t i = 0; i < doc.size(); ++i) {
      if (!doc[i].is_object()) Refuse(table, IndexName(i), "the record is not a JSON object");
      rule(Rec{table, IndexName(i), doc[i]});
    }
  }
}

size_t RecordCount(const ojson& doc) {
  size_t n = doc.size();
  if (doc.is_object() && doc.contains("null")) --n;
  return n;
}

void WeightedRow(const Rec& r) {
  // These members are optional, so a row without them passes; one that is present must be a list
  // of number pairs.
  for (const char* f : {"weight_factor", "weight_factor_free", "weight_factor_epic"}) r.Pairs(f);
}

// The numeric settings and the JSON-valued ones of "const_value".
void CheckConstValues(const ConstValueTable& t) {
  auto value = [&](const char* id) -> const std::string& {
    const ConstValueConf* row = t.Find(id);
    if (!row) Refuse("const_value", id, "the setting is missing");
    return row->value;
  };
  // The parsed numbers are discarded: the calls are made for the errors they raise. The range
  // comes from the settings list, so a numeric setting added there is checked here without further
  // code.
  for (const ConstSettings::Numeric& s : ConstSettings::kAll) {
    if (s.list)
      core::ParseNumberList(value(s.id), s.range, "const_value", s.id);
    else
      core::ConstNumber(value(s.id), s.id, s.range);
  }
  for (const auto& pair : ConstSettings::kOrderedPairs) {
    double lo = core::ConstNumber(value(pair[0]), pair[0], ConstSettings::kJackpot);
    double hi = core::ConstNumber(value(pair[1]), pair[1], ConstSettings::kJackpot);
    // Equal values are accepted; only a first value above the second is refused, and the error is
    // filed under the first setting.
    if (lo > hi) Refuse("const_value", pair[0], std::string("value is above the one of '") + pair[1] + "'");
  }
  // "free_spin": [scatters, spins] pairs (the reader refuses anything else).
  nlohmann::json freeSpin = nlohmann::json::parse(value("free_spin"), nullptr, false);
  if (freeSpin.is_discarded()) Refuse("const_value", "free_spin", "value is not JSON");
  // Called for its check of the pairs alone; the count it returns for 0 scatters is not used.
  PaylineEvaluator::GetFreeCount(freeSpin, 0);
  // "bingo_time": [min, max] spins, whole numbers, min <= max.
  nlohmann::json bingo = nlohmann::json::parse(value("bingo_time"), nullptr, false);
  // Text that does not parse gives a discarded value, which is not an array, so it is refused here
  // as well. [10, 20] and [10, 10] pass, while [20, 10], [-1, 5] and [1.5, 3] do not.
  if (!bingo.is_array() || bingo.size() != 2 || !bingo[0].is_number_integer() || !bingo[1].is_number_integer() ||
      bingo[0].get<int64_t>() < 0 || bingo[0].get<int64_t>() > bingo[1].get<int64_t>() ||
      bingo[1].get<int64_t>() > 1000000)
    Refuse("const_value", "bingo_time", "value '" + value("bingo_time") + "' is not [min, max] spins");
}

// The table's own rules on its JSON and its built records.
void CheckDoc(std::string_view table, const ojson& doc) {
  const std::string name(table);
  // Tables play cannot do without: an empty one (an empty "line" table
  // would pay nothing) is refused.
  static const std::set<std::string, std::less<>> kMayBeEmpty = {"rate", "exchangeTools", "game_exchange"};
  // The set compares with std::less<>, which lets count take the string_view without building a
  // string.
  if (!kMayBeEmpty.count(table) && RecordCount(doc) == 0) throw ContentError("table '" + name + "': has no records");

  // In each branch the field rules run before Build, so a bad member is reported by record and
  // name before the typed reader meets it. The built table is mostly thrown away: building it
  // shows that the typed reader accepts the document.
  if (table == "symbol_weight") {
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Int("type", 0, 1999);
      WeightedRow(r);
    });
    Build<SymbolWeightTable>(name, doc);
  } else if (table == "symbol_count" || table == "replenish_symbol_count") {
    // Both count tables share these rules and differ only in the record type they are built into.
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Int("type", 0, 9999);
      r.Int("appear_count", 0, 25);
      WeightedRow(r);
      r.Pairs("weight_factor_phoenix");
    });
    if (table == "symbol_count")
      Build<SymbolCountTable>(name, doc);
    else
      Build<ReplenishSymbolCountTable>(name, doc);
  } else if (table == "symbol_reward") {
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Int("type", 0, 9999);
      r.Int("gain_num", 1, 5);
      const ojson& reward = r.Required("reward");
      if (!reward.is_array() || reward.empty()) r.Bad("reward", "must be a non-empty list [currency, ...]");
      r.Number("rate", 0, 1e6);
    });
    Build<SymbolRewardTable>(name, doc);
  } else if (table == "line") {
    ForEachRecord(table, doc, [](const Rec& r) {
      for (const char* f : {"reel_1", "reel_2", "reel_3", "reel_4", "reel_5"}) r.Int(f, 0, 4);
    });
    Build<LineTable>(name, doc);
  } else if (table == "line_count") {
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Int("count", 0, 1000);
      WeightedRow(r);
    });
    Build<LineCountTable>(name, doc);
  } else if (table == "const_value") {
    ForEachRecord(table, doc, [](const Rec& r) {
      const ojson& v = r.Required("value");
      if (!v.is_string()) r.Bad("value", "must be a text");
    });
    // The one branch that uses its built table, because the setting checks look rows up by id. The
    // text test above runs first.
    CheckConstValues(*Build<ConstValueTable>(name, doc));
  } else if (table == "train_carring") {
    ForEachRecord(table, doc, [](const Rec& r) {
      const ojson& type = r.Required("type");
      static const std::set<std::string> kTypes = {"1", "2", "3", "4", "1001", "1002", "1003", "1004"};
      // The type is stored as text here, unlike the symbol tables: \"1001\" passes and the number
      // 1001 is refused.
      if (!type.is_string() || !kTypes.count(type.get<std::string>()))
        r.Bad("type", "must be one of \"1\"-\"4\", \"1001\"-\"1004\"");
      WeightedRow(r);
    });
    Build<TrainCarringTable>(name, doc);
  } else if (table == "bingo_line") {
    ForEachRecord(table, doc, [](const Rec& r) {
      for (const char* f : {"pos_1", "pos_2", "pos_3", "pos_4", "pos_5"}) {
        // A cell such as [4, 0] passes; [5, 0], [1] and [1.0, 2] do not. The size and integer
        // tests come first so that the reads after them are valid.
        const ojson& p = r.Required(f);
        if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer() ||
            p[0].get<int64_t>() < 0 || p[0].get<int64_t>() > 4 || p[1].get<int64_t>() < 0 || p[1].get<int64_t>() > 4)
          r.Bad(f, "must be a cell [x, y] with x and y in 0..4");
      }
      // Required here, unlike the weight factors of other tables: a line without at least one pair
      // is refused.
      r.Pairs("weight", /*required=*/true);
    });
    Build<BingoLineTable>(name, doc);
  } else if (table == "bing_line_count") {
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Int("count", 1, 12);
      r.Pairs("weight_factor");
    });
    Build<BingoLineCountTable>(name, doc);
  } else if (table == "item") {
    ForEachRecord(table, doc, [](const Rec& r) { r.Int("type", 0, 1000000); });
    Build<ItemTable>(name, doc);
  } else if (table == "weight") {
    ForEachRecord(table, doc, [](const Rec& r) {
      r.Text("itemid");
      for (const char* list : {"weight_attenuation", "attenuation"}) {
        const ojson* rules = r.Member(list);
        if (!rules || rules->is_null()) continue;
        if (!rules->is_array()) r.Bad(list, "must be a list of rules");
        for (const ojson& rule : *rules) {
          if (!rule.is_object()) r.Bad(list, "holds a rule that is not an object");
          // A temporary Rec extends the id with the list name, so an error in the \"attenuation\"
          // list of weight 7 is reported under \"7.attenuation\".
          Rec{r.table, r.id + "." + list, rule}.Pairs("val");
        }
      }
    });
    Build<WeightTable>(name, doc);
  } else if (table == "reward") {
    ForEachRecord(table, doc, [](const Rec& r) {
      const ojson& count = r.Required("count");
      if (!count.is_array() || count.empty() || count.size() > 2) r.Bad("count", "must be [n] or [min, max]");
      for (const ojson& c : count)
        if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() > 1000)
          r.Bad("count", "must hold whole numbers in [0, 1000]");
      // Reached only once both entries are known to be whole numbers, so the comparison is valid.
      // [2, 5] and [3, 3] pass, [5, 2] is refused, and a single [n] skips this test.
      if (count.size() == 2 && count[0].get<int64_t>() > count[1].get<int64_t>()) r.Bad("count", "has min above max");
      const ojson& list = r.Required("weight_list");
      // Only the shape of the list is tested here. Whether each id names a weight is checked in
      // CheckReferences, when the other tables are available.
      if (!list.is_array() || list.empty()) r.Bad("weight_list", "must be a non-empty list of weight ids");
    });
    Build<RewardTable>(name, doc);
  } else if (table == "rate") {
    ForEachRecord(table, doc, [](const Rec& r) {
      const ojson& rate = r.Required("rate");
      if (!rate.is_array() || rate.empty()) r.Bad("rate", "must be a non-empty list of multipliers");
      for (size_t i = 0; i < rate.size(); ++i) {
        if (!rate[i].is_object()) r.Bad("rate", "holds an entry that is not an object");
        // The entry gets its own id, such as \"5.rate[0]\" for the first multiplier of record 5,
        // so the message points at the entry rather than the whole record.
        Rec e{r.table, r.id + ".rate[" + std::to_string(i) + "]", rate[i]};
        e.Number("mul", 0, 1e6);
        e.Pairs("damping");
      }
    });
    Build<RateTable>(name, doc);
  } else if (table == "exchangeTools") {
    // The rule is empty, but the walk still refuses a record that is not an object.
    ForEachRecord(table, doc, [](const Rec&) {});
    Build<ExchangeToolsTable>(name, doc);
  } else if (table == "game_exchange") {
    ForEachRecord(table, doc, [](const Rec&) {});
    Build<GameExchangeTable>(name, doc);
  } else if (table == "language") {
    ForEachRecord(table, doc, [](const Rec&) {});
    Build<KeyedTable<LanguageConf>>(name, doc);
  } else {
    // A different exception type from ContentError, because an unknown name is a mistake of the
    // caller and not of the content.
    throw std::invalid_argument("not a table: " + name);
  }
}

bool IsList(std::string_view table) { return table == "exchangeTools" || table == "game_exchange"; }

template <class T>
const T& Get(ConfigMgr& config, const std::string& name) {
  // A null result is reported as a type mismatch, so T must be the record type the table was first
  // loaded with.
  const T* t = config.GetConfig<T>(name);
  if (!t) throw ContentError("table '" + name + "': loaded with another record type");
  return *t;
}

// References between the reward tables, and from the settings into them.
void CheckReferences(ConfigMgr& config) {
  const auto& items = Get<ItemTable>(config, "item");
  const auto& weights = Get<WeightTable>(config, "weight");
  const auto& rewards = Get<RewardTable>(config, "reward");
  const auto& consts = Get<ConstValueTable>(config, "const_value");
  const auto& carring = Get<TrainCarringTable>(config, "train_carring");

  // These three loops come first because the cycle search below looks up items, rewards and
  // weights by id without testing that they exist. An empty reward_convert means no conversion and
  // is not looked up.
  for (const auto& [id, w] : weights)
    if (!items.Has(w.itemid)) Refuse("weight", id, "member 'itemid' names item '" + w.itemid + "', which does not exist");
  for (const auto& [id, r] : rewards)
    for (const std::string& wid : r.weight_list)
      if (!weights.Has(wid)) Refuse("reward", id, "member 'weight_list' names weight '" + wid + "', which does not exist");
  for (const auto& [id, item] : items)
    if (!item.reward_convert.empty() && !rewards.Has(item.reward_convert))
      Refuse("item", id, "member 'reward_convert' names reward '" + item.reward_convert + "', which does not exist");

  // reward_convert must end: item -> its reward -> the items of that
  // reward's weights -> ... never comes back to an item on the path.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  // A depth-first walk over the conversions. If item A converts to a reward whose weight gives A
  // again, the second visit finds state 1 and refuses the table. An item reached twice by separate
  // paths is no cycle: its state is 2 by then, and the visit returns at once.
  std::function<void(const std::string&)> visit = [&](const std::string& itemId) {
    int& s = state[itemId];
    if (s == 2) return;
    if (s == 1) Refuse("item", itemId, "member 'reward_convert' forms a cycle");
    s = 1;
    const ItemConfig& item = items.Get(itemId);
    if (!item.reward_convert.empty())
      for (const std::string& wid : rewards.Get(item.reward_convert).weight_list) visit(weights.Get(wid).itemid);
    // Marked done only after the items below it have been walked; marking it earlier would hide a
    // cycle that leads back to it.
    state[itemId] = 2;
  };
  // Starts from each item in turn, since a cycle need not be reachable from any one of them.
  // Finished items return at once, so the walk does not repeat their branches.
  for (const auto& [id, item] : items) visit(id);

  for (const char* id : {"common_money_reward_id", "coin_reward_money_id", "coin_reward_gold_id", "coin_reward_gift_id",
                         "coin_reward_money_bonus_id", "coin_reward_gold_bonus_id", "coin_reward_gift_bonus_id",
                         "coin_reward_gold_phoenix_id", "gift_reward_id"}) {
    // The value of these settings is a reward id, so the setting itself must exist first and its
    // value must then name a record of the reward table.
    const ConstValueConf* row = consts.Find(id);
    if (!row) Refuse("const_value", id, "the setting is missing");
    if (!rewards.Has(row->value)) Refuse("const_value", id, "names reward '" + row->value + "', which does not exist");
  }
  // Optional: the weight record whose amount factor attenuates jackpot values.
  if (const ConstValueConf* row = consts.Find("jackpot_weight_id"); row && !weights.Has(row->value))
    Refuse("const_value", "jackpot_weight_id", "names weight '" + row->value + "', which does not exist");
  const auto& rates = Get<RateTable>(config, "rate");
  for (const auto& [id, w] : weights) {
    if (!w.rate.empty() && !rates.Has(w.rate))
      Refuse("weight", id, "member 'rate' names rate '" + w.rate + "', which does not exist");
    // Items are keyed by id and not by type, so finding a type means scanning the table.
    auto hasType = [&items](int type) {
      for (const auto& [itemId, item] : items)
        if (item.type == type) return true;
      return false;
    };
    // Type 0 and the Bet type are accepted without an item of that type; any other value must
    // match at least one item.
    if (w.rate_type != 0 && w.rate_type != ItemType::Bet && !hasType(w.rate_type))
      Refuse("weight", id, "member 'rate_type' names item type " + std::to_string(w.rate_type) + ", which does not exist");
  }
  for (const auto& [id, row] : carring) {
    if (row.reference_amount_id.empty()) continue;
    const ConstValueConf* ref = consts.Find(row.reference_amount_id);
    if (!ref)
      Refuse("train_carring", id,
             "member 'reference_amount_id' names setting '" + row.reference_amount_id + "', which does not exist");
    // The setting is known to exist by now. This also requires its text to be a number in the
    // range for carring references, which a plain id lookup would not show.
    core::ConstNumber(ref->value, row.reference_amount_id, ConstSettings::kCarringReference);
  }
}

}  // namespace

// The list that CheckAll walks. A name added here also needs a branch in CheckDoc, which otherwise
// throws, and an entry in IsList if its document is an array.
const std::vector<std::string>& TableNames() {
  static const std::vector<std::string> kNames = {
      "symbol_weight", "symbol_count",    "replenish_symbol_count", "symbol_reward", "line",   "line_count",
      "const_value",   "train_carring",   "bingo_line",             "bing_line_count", "item", "weight",
      "reward",        "rate",            "exchangeTools",          "game_exchange", "language"};
  return kNames;
}

void CheckTableText(std::string_view table, const std::string& text) {
  const std::string name(table);
  ojson doc = config_detail::ParseText(name, text);
  // The outer shape must be settled before CheckDoc, because ForEachRecord tells tables and lists
  // apart by it alone.
  if (IsList(table) ? !doc.is_array() : !doc.is_object())
    throw ContentError("table '" + name + "': expected a JSON " + (IsList(table) ? "array" : "object") + " of records");
  CheckDoc(table, doc);
}

void CheckAll(ConfigMgr& config) {
  // Each table is checked on its own text before any typed table is fetched, so a bad field is
  // reported as such and not as a broken reference.
  for (const std::string& name : TableNames()) CheckTableText(name, config_detail::LoadTableText(name));
  // The typed tables, now from the store's cache, as play will use them.
  Get<SymbolWeightTable>(config, "symbol_weight");
  // The results are dropped; each call confirms that the store holds the table under this record
  // type. The listed tables not fetched here are fetched by CheckReferences.
  Get<SymbolCountTable>(config, "symbol_count");
  Get<ReplenishSymbolCountTable>(config, "replenish_symbol_count");
  Get<SymbolRewardTable>(config, "symbol_reward");
  Get<LineTable>(config, "line");
  Get<LineCountTable>(config, "line_count");
  Get<BingoLineTable>(config, "bingo_line");
  Get<BingoLineCountTable>(config, "bing_line_count");
  Get<RateTable>(config, "rate");
  Get<ExchangeToolsTable>(config, "exchangeTools");
  Get<GameExchangeTable>(config, "game_exchange");
  Get<KeyedTable<LanguageConf>>(config, "language");
  CheckReferences(config);
}

}  // namespace TableCheck
