/*
 * Converts the A/B record between JSON and its structs and combines two sets of sub-records. Each
 * reader first demands an object and resets its target, then copies the keys that are present, so
 * missing or null keys end up as defaults. Optional members stay empty when absent and are left
 * out on writing, which lets a saved record be read back with the same gaps. MergeFrom and
 * FillMissingFrom rely on those gaps to decide, per sub-record, which side wins.
 */
#include "platform/ab_ctg.h"

#include "core/json_record.h"

namespace {
using nlohmann::json;

// Reads `key` into `out` when present and not null; a wrong type throws.
template <class T>
void Read(const json& j, const char* key, T& out) {
  auto it = j.find(key);
  // Leaves `out` as it is, so the caller's default stands.
  if (it == j.end() || it->is_null()) return;
  // Whole numbers beyond the field's range are refused, not wrapped.
  eggline_json::ReadValue(*it, out);
}

template <class T>
void ReadOpt(const json& j, const char* key, std::optional<T>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  // Read into a temporary first, so a value that throws leaves `out` unchanged.
  T v{};
  eggline_json::ReadValue(*it, v);
  out = std::move(v);
}

template <class T>
void WriteOpt(json& j, const char* key, const std::optional<T>& v) {
  // An empty optional writes no key at all, not a null.
  if (v) j[key] = *v;
}

void RequireObject(const json& j, const char* what) {
  // find on a JSON value that is not an object just returns end(), so without this check an array
  // or a number would pass as a record made of defaults.
  if (!j.is_object()) throw std::invalid_argument(std::string(what) + ": expected a JSON object");
}

// The eighteen sub-records, in field order.
template <class F>
void ForEachSub(CommonAdCtg& a, const CommonAdCtg& b, F&& f) {
  // The members have three different types, so `f` must be generic. A sub-record missing from this
  // list would be skipped by both merging and filling; a new one also needs its line in from_json
  // and to_json of CommonAdCtg.
  f(a.globalCtrl, b.globalCtrl);
  f(a.xpSkill, b.xpSkill);
  f(a.level, b.level);
  f(a.bigwinReward, b.bigwinReward);
  f(a.megawinReward, b.megawinReward);
  f(a.startInterAd, b.startInterAd);
  f(a.bonusSum, b.bonusSum);
  f(a.jackpotWin, b.jackpotWin);
  f(a.getGoldReward, b.getGoldReward);
  f(a.spin, b.spin);
  f(a.dollarMultiple, b.dollarMultiple);
  f(a.phoenixMultiple, b.phoenixMultiple);
  f(a.freeads, b.freeads);
  f(a.bonusads, b.bonusads);
  f(a.freeSum, b.freeSum);
  f(a.bingo, b.bingo);
  f(a.skill, b.skill);
  f(a.constants, b.constants);
}
}  // namespace

int CommonAdCtg::MergeFrom(const CommonAdCtg& over) {
  int n = 0;
  ForEachSub(*this, over, [&n](auto& mine, const auto& theirs) {
    if (theirs) {
      // The whole optional is copied, with no merging of single members. If mine has interAdIdx 3
      // and ValTime 5 and theirs was read from JSON with only interAdIdx 4, the result has ValTime
      // 0, not 5.
      mine = theirs;
      // Counts the sub-records present in `over`, including those equal to the old ones.
      ++n;
    }
  });
  return n;
}

void CommonAdCtg::FillMissingFrom(const CommonAdCtg& base) {
  ForEachSub(*this, base, [](auto& mine, const auto& theirs) {
    // A sub-record that is present is kept even where its members are only defaults; the base
    // fills whole gaps only.
    if (!mine && theirs) mine = theirs;
  });
}

void from_json(const json& j, GeneralCtg& c) {
  RequireObject(j, "GeneralCtg");
  // Resetting first keeps values of an earlier record from surviving under keys this JSON lacks.
  c = GeneralCtg{};
  Read(j, "rewardAdIdx", c.rewardAdIdx);
  Read(j, "interAdIdx", c.interAdIdx);
  // Stays optional so that an absent list can be told from an empty one; the pacing code branches
  // on its presence.
  ReadOpt(j, "interAdFreq", c.interAdFreq);
  Read(j, "hasTimeVal", c.hasTimeVal);
  Read(j, "ValTime", c.ValTime);
  Read(j, "spintimes", c.spintimes);
  Read(j, "duration", c.duration);
}

void to_json(json& j, const GeneralCtg& c) {
  // A braced list of string and value pairs becomes a JSON object. Members that are not optional
  // are written even when they hold their defaults.
  j = json{{"rewardAdIdx", c.rewardAdIdx}, {"interAdIdx", c.interAdIdx}};
  WriteOpt(j, "interAdFreq", c.interAdFreq);
  j["hasTimeVal"] = c.hasTimeVal;
  j["ValTime"] = c.ValTime;
  j["spintimes"] = c.spintimes;
  j["duration"] = c.duration;
}

void from_json(const json& j, GlobalCtg& c) {
  RequireObject(j, "GlobalCtg");
  c = GlobalCtg{};
  Read(j, "vpnswitch", c.vpnswitch);
  Read(j, "interAdTimeVal", c.interAdTimeVal);
}

void to_json(json& j, const GlobalCtg& c) { j = json{{"vpnswitch", c.vpnswitch}, {"interAdTimeVal", c.interAdTimeVal}}; }

void from_json(const json& j, ConstValueCtg& c) {
  RequireObject(j, "ConstValueCtg");
  c = ConstValueCtg{};
  Read(j, "xpRushDuration", c.xpRushDuration);
  Read(j, "bank", c.bank);
  Read(j, "tv", c.tv);
  Read(j, "boost", c.boost);
  Read(j, "autoDlg", c.autoDlg);
  Read(j, "bonustime", c.bonustime);
  Read(j, "freetime", c.freetime);
}

void to_json(json& j, const ConstValueCtg& c) {
  j = json{{"xpRushDuration", c.xpRushDuration}, {"bank", c.bank},           {"tv", c.tv},
           {"boost", c.boost},                   {"autoDlg", c.autoDlg},     {"bonustime", c.bonustime},
           {"freetime", c.freetime}};
}

void from_json(const json& j, CommonAdCtg& c) {
  RequireObject(j, "CommonAdCtg");
  c = CommonAdCtg{};
  ReadOpt(j, "globalCtrl", c.globalCtrl);
  ReadOpt(j, "xpSkill", c.xpSkill);
  ReadOpt(j, "level", c.level);
  ReadOpt(j, "bigwinReward", c.bigwinReward);
  ReadOpt(j, "megawinReward", c.megawinReward);
  ReadOpt(j, "startInterAd", c.startInterAd);
  ReadOpt(j, "bonusSum", c.bonusSum);
  ReadOpt(j, "jackpotWin", c.jackpotWin);
  ReadOpt(j, "getGoldReward", c.getGoldReward);
  ReadOpt(j, "spin", c.spin);
  ReadOpt(j, "dollarMultiple", c.dollarMultiple);
  ReadOpt(j, "phoenixMultiple", c.phoenixMultiple);
  ReadOpt(j, "freeads", c.freeads);
  ReadOpt(j, "bonusads", c.bonusads);
  ReadOpt(j, "freeSum", c.freeSum);
  ReadOpt(j, "bingo", c.bingo);
  ReadOpt(j, "skill", c.skill);
  ReadOpt(j, "constants", c.constants);
}

void to_json(json& j, const CommonAdCtg& c) {
  // Starting from an object makes a set without sub-records come out as {}. A null would be read
  // back as an absent ctlmodule1, or be refused by RequireObject.
  j = json::object();
  WriteOpt(j, "globalCtrl", c.globalCtrl);
  WriteOpt(j, "xpSkill", c.xpSkill);
  WriteOpt(j, "level", c.level);
  WriteOpt(j, "bigwinReward", c.bigwinReward);
  WriteOpt(j, "megawinReward", c.megawinReward);
  WriteOpt(j, "startInterAd", c.startInterAd);
  WriteOpt(j, "bonusSum", c.bonusSum);
  WriteOpt(j, "jackpotWin", c.jackpotWin);
  WriteOpt(j, "getGoldReward", c.getGoldReward);
  WriteOpt(j, "spin", c.spin);
  WriteOpt(j, "dollarMultiple", c.dollarMultiple);
  WriteOpt(j, "phoenixMultiple", c.phoenixMultiple);
  WriteOpt(j, "freeads", c.freeads);
  WriteOpt(j, "bonusads", c.bonusads);
  WriteOpt(j, "freeSum", c.freeSum);
  WriteOpt(j, "bingo", c.bingo);
  WriteOpt(j, "skill", c.skill);
  WriteOpt(j, "constants", c.constants);
}

void from_json(const json& j, AbCtlCtg& c) {
  RequireObject(j, "AbCtlCtg");
  c = AbCtlCtg{};
  Read(j, "userTag", c.userTag);
  Read(j, "ratio", c.ratio);
  // Absence is kept here, so callers can tell a record without settings from one whose settings
  // are empty.
  ReadOpt(j, "ctlmodule1", c.ctlmodule1);
}

void to_json(json& j, const AbCtlCtg& c) {
  j = json{{"userTag", c.userTag}, {"ratio", c.ratio}};
  WriteOpt(j, "ctlmodule1", c.ctlmodule1);
}

std::string_view ABTypeName(ABType type) {
  // Indexed by the enum's value, so the order must match ABType: LEVEL is 3 and names[3] is
  // "LEVEL". The texts are part of the saved counter keys, so renaming one makes its stored
  // counters start over.
  static constexpr std::array<std::string_view, 19> names = {
      "COMMON_INTER", "COIN_SKILL",       "XP_SKILL",         "LEVEL",   "BIG_WIN",  "MEGA_WIN",   "START_INTER",
      "EPIC_SUM",     "BONUS_SUM",        "JACKPOT_WIN",      "GET_GOLD_REWARD", "SPIN", "GET_MONEY_REWARD",
      "PHOENIX_MULTIPLE", "FREEADS",      "BONUSADS",         "FREESUM", "BINGO",    "SKILL"};
  auto i = static_cast<size_t>(type);
  // A negative value turns into a huge index in the cast, so it gives "UNKNOWN" as well.
  return i < names.size() ? names[i] : std::string_view("UNKNOWN");
}
