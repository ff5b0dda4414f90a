#pragma once
// The numeric settings of "const_value" and the range each must lie in. The
// readers state these ranges, and the start-up table check verifies every
// one of them, so a bet of 0, a negative or non-finite factor or a count
// beyond int never reaches play.
#include <string_view>

#include "core/const_number.h"

namespace ConstSettings {

struct Numeric {
  const char* id;
  core::NumberRange range;
  bool list = false;  // a comma-separated list of such numbers
};

// Gold amounts stay within the gold cap.
inline constexpr double kGoldCap = 1e9;

inline constexpr Numeric bet_list{"bet_list", {1, kGoldCap, true}, true};
inline constexpr Numeric new_rewards{"new_rewards", {0, kGoldCap, true}};
inline constexpr Numeric big_win{"big_win", {0.01, 1e6}};
inline constexpr Numeric mega_win{"mega_win", {0.01, 1e6}};
inline constexpr Numeric free_spin_extre{"free_spin_extre", {0, 1000, true}};
inline constexpr Numeric bonus_free_spin{"bonus_free_spin", {0, 1000, true}};
inline constexpr Numeric bonus_extra_spin{"bonus_extra_spin", {0, 1000, true}};
// Jackpot ranges (money), lower and upper ends.
inline constexpr core::NumberRange kJackpot{0, 1e7};
inline constexpr Numeric grand_1{"grand_1", kJackpot}, grand_2{"grand_2", kJackpot};
inline constexpr Numeric major_1{"major_1", kJackpot}, major_2{"major_2", kJackpot};
inline constexpr Numeric minor_1{"minor_1", kJackpot}, minor_2{"minor_2", kJackpot};
inline constexpr Numeric mini_1{"mini_1", kJackpot}, mini_2{"mini_2", kJackpot};
inline constexpr Numeric max_gold_value{"max_gold_value", {1, 1e12}};
inline constexpr Numeric max_money_value{"max_money_value", {1, 1e12}};
inline constexpr Numeric max_flagment_value{"max_flagment_value", {1, 1e12}};
inline constexpr Numeric bank_max{"bank_max", {0, kGoldCap, true}};
inline constexpr Numeric bank_type{"bank_type", {0, 1e6, true}};
inline constexpr Numeric FLOAT_COINS_REWARD{"FLOAT_COINS_REWARD", {0, kGoldCap}};
inline constexpr Numeric cash_out_lv{"cash_out_lv", {1, 100000, true}};
// The reference amounts of the egg prize table scale its thresholds (the
// ids are named by train_carring's reference_amount_id).
inline constexpr core::NumberRange kCarringReference{0, 1e12};

// Every fixed numeric setting, for the start-up check.
inline constexpr Numeric kAll[] = {bet_list,  new_rewards, big_win,   mega_win, free_spin_extre, bonus_free_spin,
                                   bonus_extra_spin, grand_1, grand_2, major_1, major_2,  minor_1,
                                   minor_2,   mini_1,      mini_2,    max_gold_value, max_money_value,
                                   max_flagment_value, bank_max, bank_type, FLOAT_COINS_REWARD, cash_out_lv};
// The registered setting with this id, or nullptr.
inline const Numeric* Find(std::string_view id) {
  for (const Numeric& n : kAll)
    if (id == n.id) return &n;
  return nullptr;
}

// Pairs [low, high] that must be ordered.
inline constexpr const char* kOrderedPairs[][2] = {
    {"grand_1", "grand_2"}, {"major_1", "major_2"}, {"minor_1", "minor_2"}, {"mini_1", "mini_2"}};

}  // namespace ConstSettings
