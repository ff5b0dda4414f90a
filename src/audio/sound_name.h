#pragma once
// The game's sound names. A sound's clip is found in the sound bank by the
// name's text ("BUTTON", "WIN4", ...).
#include <array>
#include <string_view>

namespace FrameConstants {
enum class SoundName : int {
  BUTTON = 0,
  BG_MUSIC = 1,
  GAME_MUSIC = 2,
  MONEY_COLLECT = 3,
  CHIPS_COLLECT = 4,
  COINS_COLLECT = 5,
  NUMBER = 6,
  BINGO_FLY = 7,
  BINGO_LIU = 8,
  BINGO_SHUA = 9,
  BINGO_TAN = 10,
  COM_DLG_S = 11,
  EGG_HIT = 12,
  HEN_HIT = 13,
  SPLIT_EGG = 14,
  JACKPOT_DLG = 15,
  MINI_JACKPOT = 16,
  MINOR_JACKPOT = 17,
  MAJOR_JACKPOT = 18,
  GRAND_JACKPOT = 19,
  BIG_WIN = 20,
  MEGA_WIN = 21,
  WIN4 = 22,
  BEILV_ROLL = 23,
  WIN = 24,
  LEVELUP_POP = 25,
  DOLLAR_REWARD = 26,
  PAYLINE = 27,
  FREE_BG = 28,
  FREE_ZHUAN = 29,
  FREE_JIES = 30,
  FREE_TRIGGER = 31,
  BONUSBG = 32,
  BONUS_ZHUAN = 33,
  SPIN_CLICK = 34,
  REEL_STOP = 35,
  BONUS_LIGHT_FLASH = 36,
  BONUS_HIT = 37,
  BONUS_WIN = 38,
  DLG_SHOW = 39,
  HEN = 40,
};

inline constexpr std::array<std::string_view, 41> kSoundNames = {
    "BUTTON",        "BG_MUSIC",      "GAME_MUSIC",    "MONEY_COLLECT",     "CHIPS_COLLECT", "COINS_COLLECT",
    "NUMBER",        "BINGO_FLY",     "BINGO_LIU",     "BINGO_SHUA",        "BINGO_TAN",     "COM_DLG_S",
    "EGG_HIT",       "HEN_HIT",       "SPLIT_EGG",     "JACKPOT_DLG",       "MINI_JACKPOT",  "MINOR_JACKPOT",
    "MAJOR_JACKPOT", "GRAND_JACKPOT", "BIG_WIN",       "MEGA_WIN",          "WIN4",          "BEILV_ROLL",
    "WIN",           "LEVELUP_POP",   "DOLLAR_REWARD", "PAYLINE",           "FREE_BG",       "FREE_ZHUAN",
    "FREE_JIES",     "FREE_TRIGGER",  "BONUSBG",       "BONUS_ZHUAN",       "SPIN_CLICK",    "REEL_STOP",
    "BONUS_LIGHT_FLASH", "BONUS_HIT", "BONUS_WIN",     "DLG_SHOW",          "HEN",
};

constexpr std::string_view SoundNameText(SoundName name) {
  auto i = static_cast<size_t>(name);
  return i < kSoundNames.size() ? kSoundNames[i] : std::string_view{};
}
}  // namespace FrameConstants
