#pragma once
// The pick bonus game: a board of eggs and a fixed number of picks. A tap
// cracks an egg and draws its prize with the egg prize draw under the
// bonus-game weights; a jackpot kind opens the jackpot dialog with its drawn
// value. When the picks run out the player is offered more picks once per
// game for a rewarded ad; then the prizes are summed by currency, shown in
// the reward exhibition and credited, and the end callback runs.
//
// The component sits on the bonus screen ("BonusGameArea"). The slot
// controller runs a game through StartGame inside its own entry and exit
// (transition, play model, screen switch).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "economy/item_records.h"
#include "engine/ui/event_system.h"
#include "features/carring_info.h"
#include "features/train_carring.h"

class TrainCoinModule;
class BonusGameModule;
namespace engine {
class Text;
}

// One egg of the bonus screen.
class BonusItem : public FBehaviour, public engine::IPointerClickHandler {
 public:
  TrainCoinModule* RewardDisplayer = nullptr;  // the prize face, shown after the crack
  engine::Node* EggIcon = nullptr;             // Animator "posui_qian" (whole), "posui" (cracked)
  // The prize of the last pick of this egg (shared with the pick list, so a
  // jackpot's value written by its dialog reaches the settlement).
  std::shared_ptr<CarringInfo> mData;
  double mJackpotValue = 0;  // value drawn for a jackpot prize
  std::function<void(BonusItem*)> OnClickFunc;
  bool CanClick = true;

  const std::shared_ptr<CarringInfo>& Data() const { return mData; }
  void OnPointerClick(engine::PointerEventData& e) override;
  // The pick: ignored unless clickable.
  void OnPick();
  void ResetDisplay();
  void OnSplit();
};

class BonusGameModule : public FBehaviour, public core::Service<BonusGameModule> {
 public:
  BonusGameModule();
  ~BonusGameModule() override;
  static BonusGameModule* Instance() { return core::Service<BonusGameModule>::instance(); }

  // ---- set by the screen ----
  std::vector<BonusItem*> BonusList;
  engine::Text* mLeftCountTxt = nullptr;

  // ---- calls up to the slot controller (unset: this module's own draw) ----
  std::function<CarringInfo()> CalcCarringFunc;
  std::function<double(int)> GetGrandRewardFunc;
  // Run once, in the frame the next settlement is credited (then cleared).
  std::function<void()> OnCredited;

  // ---- state ----
  int mRemindCount = 0;
  std::function<void(const std::any&)> mBonusEndFunc;
  struct Pick {
    std::shared_ptr<CarringInfo> info;
    double jackpotValue = 0;
  };
  std::vector<Pick> mOpenList;
  std::vector<Item> mRewardList;
  bool mCanDoItTwice = true;

  void OnCreated() override;

  // Starts a game; `endFunc` runs once after the settlement's credits.
  void StartGame(std::function<void(const std::any&)> endFunc);
  void StartGame(std::function<void()> endFunc);
  // One pick has been made.
  void OnItemReward(BonusItem* item);
  void OnSettlement();

  bool IsPlaying() const { return mPlaying; }
  CarringInfo CalcCarring();
  double GetGrandReward(int type);

 private:
  void ShowLeftCount();
  void OutOfPicks();
  bool mPlaying = false;
  CarringCalculator mCarring;
};
