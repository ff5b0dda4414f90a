#pragma once
// Typed front to the preferences store, with one memory cache per kind.
// The first read of a never-written key fixes its cached value to that
// read's default. Keys written directly to the store (item amounts, A/B
// counters, the language) must not be read through here.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/service.h"
#include "engine/node.h"
#include "engine/prefs.h"

class SaveSystem : public engine::Component, public core::Service<SaveSystem> {
 public:
  void Save(const std::string& name, int value);
  void Save(const std::string& name, bool value);
  void Save(const std::string& name, float value);
  void Save(const std::string& name, const std::string& value);
  void Save(const std::string& name, const char* value) { Save(name, std::string(value)); }
  void Save(const std::string& name, int64_t value);
  // Objects are stored as their JSON text; a null object as the empty text.
  template <class T>
  void SaveObject(const std::string& name, const T* value) {
    if (!value) {
      Save(name, std::string());
      return;
    }
    nlohmann::ordered_json j = *value;
    Save(name, j.dump());
  }
  template <class T>
  void SaveObject(const std::string& name, const T& value) {
    SaveObject(name, &value);
  }
  void SaveObject(const std::string& name, std::nullptr_t) { Save(name, std::string()); }

  int LoadInt(const std::string& name, int defaultVal = 0);
  bool LoadBool(const std::string& name, bool defaultVal = false);
  float LoadFloat(const std::string& name, float defaultVal = 0);
  std::string LoadStr(const std::string& name, const std::string& defaultVal = "");
  // Stored as decimal text. Foreign text that is not a whole 64-bit number
  // reads as the default (and is logged) instead of failing the reader.
  int64_t LoadLong(const std::string& name, int64_t defaultVal = 0);

  // The default on an empty text or a text that does not parse as T.
  template <class T>
  T LoadObject(const std::string& name, const T& defaultValue) {
    std::string text = LoadStr(name, "");
    if (text.empty()) return defaultValue;
    try {
      return nlohmann::ordered_json::parse(text).get<T>();
    } catch (const std::exception&) {
      return defaultValue;
    }
  }

  void DeleteAllData();

  static engine::PreferencesStore& Store();

 private:
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, std::string> strings_;
  std::unordered_map<std::string, int64_t> longs_;
};

// Save keys of the game. Each key text is declared once, here: the language
// choice is Constants::SaveKey::KEY_LANGUAGE, the sound switches are
// FrameConstants::SaveKey, the ad-free test mode is Constants::SaveKey::KEY_NO_AD.
namespace Constants::SaveKey {
inline constexpr const char* KEY_ADDRESS_INFO = "userAddressInfo";
inline constexpr const char* KEY_DRAW_GAME_AMOUNT = "drawGameAmount";
inline constexpr const char* KEY_FIRST_PLAY_DRAW_GAME = "firstPlayDrawGame";
inline constexpr const char* KEY_ALREADY_GET_NEWCOMER_REWARD = "alreadyGetNewcomerReward";
inline constexpr const char* KEY_FIRST_USE_SAVING_POT = "firstUseSavingPot";
inline constexpr const char* KEY_VIBRATION = "Vibration";
inline constexpr const char* KEY_LANGUAGE = "self_custom_language";
inline constexpr const char* KEY_RESIDUE_FREE_SPIN = "freeSpinCount";
inline constexpr const char* KEY_RECORD = "recordKey";
inline constexpr const char* KEY_ACCOUNT = "userAccount";
inline constexpr const char* KEY_FREE_AD_COUNT = "freeRewardCountFor";
inline constexpr const char* KEY_NO_AD = "testModelNoAd";
}  // namespace Constants::SaveKey

namespace FrameConstants::SaveKey {
inline constexpr const char* KEY_MUSIC_STATUS = "musicStatus";
inline constexpr const char* KEY_SOUND_STATUS = "soundStatus";
}  // namespace FrameConstants::SaveKey

// Keys kept through SaveSystem, by owner.
namespace SaveKeys {
inline constexpr const char* TotalSpinNum = "TotalSpinNum";
inline constexpr const char* LastBet = "LastBet";
inline constexpr const char* RollingResult = "RollingResult";
inline constexpr const char* IsFirstEnterGame = "IsFirstEnterGame";
inline constexpr const char* EnterBingoTimes = "EnterBingoTimes";
inline constexpr const char* AppScoreIsOpened = "AppScoreIsOpened";
inline constexpr const char* LastWinGold = "LastWinGold";
// A spin's line win from its evaluation until its credit (0: none), so a kill
// in between (the 1.2 s before the payout, a big-win dialog) pays it, x1, at
// the next start.
inline constexpr const char* OwedLineWin = "OwedLineWin";
inline constexpr const char* LastWinMoney = "LastWinMoney";
inline constexpr const char* MoneyProcessValue = "MoneyProcessValue";
inline constexpr const char* isAudit = "isAudit";
inline constexpr const char* shake_setting = "shake_setting";
inline constexpr const char* Level = "Level";
inline constexpr const char* experience = "experience";
// The level whose big-level reward is owed (0: none): set with the level-up,
// cleared with the payment or the forfeit, so a kill in between owes it still.
inline constexpr const char* BigLevelDue = "BigLevelDue";
inline constexpr const char* SkillXPTime = "SkillXPTime";
inline constexpr const char* BingoBillboardResult = "BingoBillboardResult";
inline constexpr const char* BingoTargetBingoList = "BingoTargetBingoList";
inline constexpr const char* BingoBanBingoList = "BingoBanBingoList";
inline constexpr const char* BingoCurSpinStep = "BingoCurSpinStep";
inline constexpr const char* BingoMaxSpinStep = "BingoMaxSpinStep";
inline constexpr const char* GuideStep = "GuideStep";
inline constexpr const char* HasDoneTotalStep = "HasDoneTotalStep";
inline constexpr const char* UserId = "UserId";
inline constexpr const char* BankProgress = "BankProgress";
inline constexpr const char* TreasureRewardTimes = "TreasureRewardTimes";
inline constexpr const char* ADPrefix = "AD";  // + ad type
inline constexpr const char* AdRewardPlayTimes = "AdRewardPlayTimes";
inline constexpr const char* PersonAccount = "PersonAccount";
inline constexpr const char* PersonName = "PersonName";
inline constexpr const char* PersonAddress = "PersonAddress";
inline constexpr const char* PersonTelephone = "PersonTelephone";
inline constexpr const char* CashOutDatasPrefix = "CashOutDatas_";  // + switch type
inline constexpr const char* ItemStatePrefix = "ItemState";        // + item type
inline constexpr const char* LimitType = "LimitType";
inline constexpr const char* ABCtrl_IsNewComer = "ABCtrl_IsNewComer";
inline constexpr const char* Abctrl_LastGameEnterInterTime = "Abctrl_LastGameEnterInterTime";
inline constexpr const char* FirstStartUpAppTime = "FirstStartUpAppTime";
inline constexpr const char* firstStartupApp = "firstStartupApp";
inline constexpr const char* firstEnterHomePage = "firstEnterHomePage";
}  // namespace SaveKeys

// Keys written directly to the store, without the caches.
namespace DirectKeys {
inline constexpr const char* ItemPrefix = "item:";  // + item type
inline constexpr const char* reportGameMoneyRange = "reportGameMoneyRange";
inline constexpr const char* AB_GET_REQUEST_ = "AB_GET_REQUEST_";
inline constexpr const char* AB_GET_StartInterAdIdx_ = "AB_GET_StartInterAdIdx_";
inline constexpr const char* defaultAbCtg = "defaultAbCtg";
inline constexpr const char* sdk_game_start_time = "sdk_game_start_time";
inline constexpr const char* sdk_game_pause_time = "sdk_game_pause_time";
inline constexpr const char* self_custom_language = Constants::SaveKey::KEY_LANGUAGE;
}  // namespace DirectKeys
