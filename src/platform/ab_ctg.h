#pragma once
// The A/B control record: the shipped default "AbCtrl/AbCtrl" and the online
// record delivered by the SDK have this shape. Every sub-record of
// CommonAdCtg may be absent; missing keys of a sub-record take the defaults
// below. A key of the wrong type makes the whole parse fail (the callers fall
// back as their flows say).
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GeneralCtg {
  int rewardAdIdx = -1;
  int interAdIdx = -1;
  std::optional<std::vector<int>> interAdFreq;
  int hasTimeVal = -1;
  int ValTime = 0;
  int spintimes = -1;
  int duration = -1;
  bool operator==(const GeneralCtg&) const = default;
};

struct GlobalCtg {
  int vpnswitch = 0;
  int interAdTimeVal = 0;
  bool operator==(const GlobalCtg&) const = default;
};

struct ConstValueCtg {
  int xpRushDuration = 0;
  std::vector<float> bank;
  std::vector<float> tv;
  float boost = 0;
  std::vector<int> autoDlg;
  std::vector<int> bonustime;
  std::vector<int> freetime;
  bool operator==(const ConstValueCtg&) const = default;
};

struct CommonAdCtg {
  std::optional<GlobalCtg> globalCtrl;
  std::optional<GeneralCtg> xpSkill;
  std::optional<GeneralCtg> level;
  std::optional<GeneralCtg> bigwinReward;
  std::optional<GeneralCtg> megawinReward;
  std::optional<GeneralCtg> startInterAd;
  std::optional<GeneralCtg> bonusSum;
  std::optional<GeneralCtg> jackpotWin;
  std::optional<GeneralCtg> getGoldReward;
  std::optional<GeneralCtg> spin;
  std::optional<GeneralCtg> dollarMultiple;
  std::optional<GeneralCtg> phoenixMultiple;
  std::optional<GeneralCtg> freeads;
  std::optional<GeneralCtg> bonusads;
  std::optional<GeneralCtg> freeSum;
  std::optional<GeneralCtg> bingo;
  std::optional<GeneralCtg> skill;
  std::optional<ConstValueCtg> constants;
  bool operator==(const CommonAdCtg&) const = default;

  // Replaces each sub-record that `over` has, as a whole; returns how many.
  int MergeFrom(const CommonAdCtg& over);
  // Takes each sub-record still missing here from `base`.
  void FillMissingFrom(const CommonAdCtg& base);
};

struct AbCtlCtg {
  std::string userTag;
  float ratio = 0;
  std::optional<CommonAdCtg> ctlmodule1;
};

struct AbCtlsCtg {
  std::vector<AbCtlCtg> abCtls;
};

void from_json(const nlohmann::json& j, GeneralCtg& c);
void to_json(nlohmann::json& j, const GeneralCtg& c);
void from_json(const nlohmann::json& j, GlobalCtg& c);
void to_json(nlohmann::json& j, const GlobalCtg& c);
void from_json(const nlohmann::json& j, ConstValueCtg& c);
void to_json(nlohmann::json& j, const ConstValueCtg& c);
void from_json(const nlohmann::json& j, CommonAdCtg& c);
void to_json(nlohmann::json& j, const CommonAdCtg& c);
void from_json(const nlohmann::json& j, AbCtlCtg& c);
void to_json(nlohmann::json& j, const AbCtlCtg& c);

// Kinds of interstitial opportunity; the names also form save keys.
enum class ABType {
  COMMON_INTER = 0,
  COIN_SKILL = 1,
  XP_SKILL = 2,
  LEVEL = 3,
  BIG_WIN = 4,
  MEGA_WIN = 5,
  START_INTER = 6,
  EPIC_SUM = 7,
  BONUS_SUM = 8,
  JACKPOT_WIN = 9,
  GET_GOLD_REWARD = 10,
  SPIN = 11,
  GET_MONEY_REWARD = 12,
  PHOENIX_MULTIPLE = 13,
  FREEADS = 14,
  BONUSADS = 15,
  FREESUM = 16,
  BINGO = 17,
  SKILL = 18,
};

std::string_view ABTypeName(ABType type);
