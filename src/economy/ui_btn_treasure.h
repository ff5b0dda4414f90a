#pragma once
// The floating treasure chest of the main screen: its button "TV" pays money
// for a rewarded ad ("reward_video"). The payout is an entry of the constant
// "FLOAT_CHEST_REWARD" chosen by the number of payouts so far (saved
// "TreasureRewardTimes") times the money rate "s3200003" of the current
// balance, shown in "Text" as "$0.00". After a payout the button hides for
// the A/B constant tv[0] seconds; the highlight "Guide" blinks (shown tv[1]
// s, hidden tv[2] s). The whole chest ("Chest") is shown only outside review
// mode. Taps closer than 1 s to the last one are ignored.
//
// The payout - the money and the raised payout count - is written in the
// frame the ad reports success, before the toast shows it, so a kill at any
// later moment neither repeats nor loses it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/fbehaviour.h"
#include "engine/tween.h"

class HideOverTime;
namespace engine {
class Button;
class Text;
}  // namespace engine

class UIBtnTreasure : public FBehaviour {
 public:
  static constexpr int64_t sClickTimeVal = 1000;

  std::map<int, float> rewardControlDic;
  int rewardTimes = 0;
  engine::Node* Chest = nullptr;
  engine::Button* TV = nullptr;
  engine::Text* Text = nullptr;
  engine::Node* Guide = nullptr;

  UIBtnTreasure();
  ~UIBtnTreasure() override;
  void Start() override;

  // Parses the payout table text ({ "0":2.0, "5":1.0 }); throws ContentError
  // naming the constant on a malformed piece.
  static std::map<int, float> ParseTable(const std::string& text);
  // The table key of the next payout for `times` payouts made.
  static int ChestKey(int times, size_t entries);
  // The entry a key selects: the key's own, else the nearest lower key (the
  // shipped table lists payout-count thresholds); ContentError without one.
  static float EntryFor(const std::map<int, float>& table, int key);
  // The next payout with a fresh rate draw.
  float ChestAmount() const;

  void OnTap();
  void ApplyAudit();
  bool IsHidden() const { return mHidden; }

 private:
  void ShowAmount();
  void Pay();
  void StartBlink();
  void StopBlink();

  std::unique_ptr<HideOverTime> mHide;
  int64_t mLastTap = -1000000;
  bool mHidden = false;
  bool mStarted = false;
  float mShowSecs = 2, mHideSecs = 1;
  int mHideTime = 30;
  engine::TweenHandle mBlink;
};
