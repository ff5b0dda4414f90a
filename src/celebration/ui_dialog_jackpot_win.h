#pragma once
// The jackpot dialog, opened by the bonus game through the dialog queue with
// UIDialogWin::Param {rewardGold = the prize in dollars, type = the carriage
// prize type: 1001 Grand, 1002 Major, 1003 Minor, 1004 Mini, callfunc}. It
// names the jackpot in its colour, plays its animator state "ani_<NAME>" and
// sound, rolls the amount from $0.00 and waits for "Btn_Collect"; the
// interstitial "inter_jackpot" may follow 0.5 s after the collect. callfunc
// runs once, with nothing, when the dialog has closed.
#include <map>
#include <memory>
#include <string>

#include "audio/sound_name.h"
#include "dialogs/ui_dialog_win.h"
#include "engine/math.h"

class ABCtl;
namespace engine {
class Animator;
class Button;
}  // namespace engine

class UIDialogJackpotWin : public UIDialogWin {
 public:
  static constexpr const char* Path = "DialogJackpot/JackpotWin";

  engine::Animator* Jackpot = nullptr;
  engine::Node* pig1 = nullptr;
  engine::Node* pig2 = nullptr;
  engine::Node* pig3 = nullptr;
  std::map<int, std::string> typeDic{{1001, "GRAND"}, {1002, "MAJOR"}, {1003, "MINOR"}, {1004, "MINI"}};
  engine::Button* Btn_Collect = nullptr;
  engine::Node* DollerBox = nullptr;
  std::shared_ptr<ABCtl> ab;
  int carringType = 0;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void InitScaleAnim() override;
  void OnShowDeal(const std::any& param) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnCollect();

  // The analytics code of a jackpot kind: 3 Grand, 2 Major, 1 Minor, 0 Mini.
  static int ReportCode(int type);
  // The language tag and colour of a jackpot kind's name.
  static std::string NameTag(int type);
  static engine::Color NameColor(int type);

 private:
  FrameConstants::SoundName KindSound() const;
  void StartRoll();
  bool mCollecting = false;
  uint64_t mShowSeq = 0;
  engine::TweenHandle mIdle;
};
