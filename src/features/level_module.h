#pragma once
// Experience and levels. Every paid spin outside free spins gives experience
// ("experience", 10 a spin, 20 while the XP rush runs); enough of it raises
// the level ("Level") by one, at most one level a spin. An ordinary level pays
// its gold at once with the small level-up banner; every fifth level (outside
// review mode) instead asks for the big-level reward dialog at the end of the
// spin's settlement (CheckBigLevelRewardShow), which pays gold and money,
// both multiplied by its strip after an ad. The owed big level is saved
// ("BigLevelDue") with the level-up and cleared with the payment or the
// forfeit, so a kill in between shows the dialog again after the next spin.
//
// The level tables hold 100 levels, built once per world from the rate
// tables "s3200004" (experience) and "s3200005" (gold) as running sums; a
// level beyond 100 keeps level 100's requirement and gold.
//
// Saved values that cannot be meant (a level below 1 or beyond kMaxLevel, a
// level or experience stored as a text or the wrong kind of number,
// experience that is negative or not a number) read as the nearest sound
// value, are logged, and are written back sound on the next paid spin.
#include <functional>
#include <map>

#include "core/fbehaviour.h"
#include "core/service.h"

class ExperienceControl;

class LevelModule : public FBehaviour, public core::Service<LevelModule> {
 public:
  static constexpr int kMaxTableLevel = 100;
  // Play raises the level by one a spin at most; a saved level beyond this
  // cannot have been reached and reads as it.
  static constexpr int kMaxLevel = 1000000;
  static constexpr const char* kNeedRate = "s3200004";
  static constexpr const char* kGoldRate = "s3200005";
  // Setting: the gold that the level gold table starts from (default 5000).
  static constexpr const char* kGoldBaseId = "level_gold_base";
  static double LevelGoldBase();
  static constexpr const char* kMoneyBalanceRate = "s3200003";
  static constexpr const char* kMoneyLevelRate = "s3200006";

  std::map<int, float> LevelNeedExpMap;
  std::map<int, float> LevelRewardGoldMap;
  // A big-level dialog is due or showing.
  bool mBigLevelIsShow = false;

  // The experience bar of the main screen (may be null headless).
  ExperienceControl* Experience = nullptr;
  // Whether the XP rush doubles this spin's experience (none: never).
  std::function<bool()> isXpRushActive;
  // Told when a big level becomes due (the slot controller holds back its
  // other pop-ups and the piggy bank's).
  std::function<void()> onBigLevelDue;

  void OnCreated() override;
  void Start() override;

  // Builds both tables when they are empty.
  void InitLevelMap();
  // One paid spin's experience; may level up.
  void AddExp();
  // At the end of a spin's settlement: opens the big-level dialog when one is
  // due, and calls `next` when it has closed (or at once when none is due).
  void CheckBigLevelRewardShow(std::function<void()> next);

  int Level() const;
  float Exp() const;
  // Experience needed to leave `level`, and the gold of reaching it.
  float NeedOf(int level) const;
  float GoldOf(int level) const;
};
