#pragma once
// An offer card of the cash-out dialog and its three progress rows.
//
// UIBtnCashOut shows one progress record: the payout, the channel icon, the
// step's slider and tip, the press button (enabled exactly when the record
// is ready), the guide finger, and in step 4 the queue number and the game
// countdown, refreshed while the card is on screen. Every display starts
// from the record alone, so a card can be reused for any channel and offer.
// Children are found by name (the layout lives in screens/cashout_screens).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cashout/cash_out_records.h"
#include "core/fbehaviour.h"

namespace engine {
class Image;
class Text;
class Button;
class Slider;
}  // namespace engine

// One progress row: a tag background, a content text and a tick shown when
// done.
class CashoutDetailItem : public FBehaviour {
 public:
  engine::Image* Tag = nullptr;
  engine::Text* Content = nullptr;
  engine::Node* Tick = nullptr;
  int Row = 0;  // 0 request, 1 queue, 2 countdown

  void OnCreated() override;
  // 0 waiting (black), 1 in progress (red), 2 done (#0CB862, tick shown).
  void SetState(int state);
  void SetContent(const std::string& text);
  int state() const { return mState; }

 private:
  int mState = -1;
};

class UIBtnCashOut : public FBehaviour {
 public:
  static constexpr int64_t CreditOffset = CashOutConst::kCreditSeconds;
  static constexpr float kCollapsedHeight = 532;
  static constexpr float kExtendedHeight = 772;
  static constexpr float kExtraBackground = 240;

  // Set by the layout: one icon sprite per channel.
  std::vector<std::string> ChannelsIcons;

  // The record shown (owned by the dialog), or null while hidden.
  CashoutDetailInfo* Data = nullptr;
  std::function<void(UIBtnCashOut*)> FuncOnClickCashout;
  bool IsExtend = true;

  void OnCreated() override;
  void Update(float dt) override;

  // Stores the record, shows it, then collapses the details.
  void SetData(CashoutDetailInfo* data);
  // Shows the record again (after a press on any card).
  void Refresh();
  void GuideCashOut();
  void OnExtendDetail(bool extended);
  void SetCashOutBtnState(bool enabled);
  // Sets the step when it differs, refreshes, pushes
  // "EV_CASHOUT_STATE_CHANGE" and returns true.
  bool ChangeState(int step);

  // What the card shows (tests and the driver read the nodes too).
  bool pressEnabled() const { return mPressEnabled; }
  bool guideShown() const;

 private:
  void Display();
  void ShowQueue(int64_t now);
  void ShowRows(const std::array<int, 3>& states, int queueNumber);
  engine::Node* Child(const char* name) const;

  engine::Image* mBgLeft = nullptr;
  engine::Image* mBgRight = nullptr;
  float mBgLeftHeight = 0, mBgRightHeight = 0;
  engine::Image* mChannelIcon = nullptr;
  engine::Text* mPayoutTxt = nullptr;
  engine::Node* mMoneyIcon = nullptr;
  engine::Node* mGoldIcon = nullptr;
  std::array<engine::Node*, 3> mStateNodes{};
  engine::Slider* mSlider = nullptr;
  engine::Text* mSliderTxt = nullptr;
  engine::Text* mTipsTxt = nullptr;
  engine::Text* mTipsTxt2 = nullptr;
  std::array<CashoutDetailItem*, 3> mDetailItems{};
  engine::Node* mDetailHolder = nullptr;
  engine::Node* mDetailBtnHolder = nullptr;
  engine::Node* mDetailBtn = nullptr;
  engine::Text* mCreditedTxt = nullptr;
  engine::Button* mBtnCashout = nullptr;
  engine::Image* mBtnImage = nullptr;
  engine::Node* mGuide = nullptr;
  engine::Text* mStepTxt = nullptr;

  bool mPressEnabled = false;
  // Step-4 refresh: the second and the queue number last shown.
  int64_t mShownSecond = -1;
  int mShownQueue = -1;
  std::array<int, 3> mShownRows{-1, -1, -1};
  bool mCountdownRunning = false;
};
