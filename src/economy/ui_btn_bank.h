#pragma once
// The piggy bank button of the main screen: a bar from 0 to 100 % ("progress"
// and its "Text"), saved as "BankProgress". Every paid spin adds the A/B
// constant bank[0] (as whole percent), a progress ad adds `boost`. A full bar
// blinks its guide; a tap opens the bank dialog ("DialogAD/UIDialogADBank"),
// which pays "bank_max" as gold ("bank_type" 1) or money after a rewarded ad
// and empties the bar. A full bank also opens itself every autoDlg[i] spins
// until the player has tapped it once in this run. Hidden in review mode.
#include <functional>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/tween.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class UIBtnBank : public FBehaviour, public core::Service<UIBtnBank> {
 public:
  static constexpr const char* kBankPath = "DialogAD/UIDialogADBank";
  static constexpr const char* kProgressPath = "DialogAD/UIDialogADBankProgress";

  engine::Node* btn = nullptr;
  engine::Image* progress = nullptr;  // filled image: the bar
  engine::Text* progressText = nullptr;
  engine::Node* guide = nullptr;
  engine::Node* bankGold = nullptr;
  engine::Node* bankMoney = nullptr;
  int addProgressValue = 5;
  int addAdProgressValue = 20;
  float maxValue = 0;
  int rewardType = 2;
  std::vector<int> autoDlg{3, 5};
  float guideShow = 2, guideHide = 1;

  bool firstClick = false;
  bool mBecomeFull = false;
  bool mIsPopDialog = false;
  int spinTimes = 0;
  size_t randomIndex = 0;

  // The slot controller's side: may the bank open itself on this spin, and
  // the flag that holds back its other pop-ups while the bank is open.
  std::function<bool()> bankMayPop;
  std::function<void(bool)> setBankDialogShowing;

  void Start() override;
  void PlayBankAnim();
  bool IsCanOpenBankDlg() const { return mValue >= 100; }
  void OnTap();
  int value() const { return mValue; }

 private:
  void SetUp();
  void ApplyAudit();
  void SetValue(int v);
  void AddValue(int v);
  void OpenBank();
  void OnAutoOpen();
  void StartGuide();
  void StopGuide();
  void SetFillingIcon(bool filling);
  bool mSetUp = false;
  int mValue = 0;
  engine::TweenHandle mBlink;
};
