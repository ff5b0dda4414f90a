#pragma once
// The redeem page: ten prizes, one per fragment kind 1000..1009, each with
// its fragment progress; a complete prize opens the progress-limit dialog
// once the player has entered a postal address, and moves through the states
// collecting (0), approving (1) and shipping (2) saved as "ItemState<kind>".
// Everything stays on the device: fragments are not consumed and nothing is
// shipped; the page says so.
//   UIDialogRedDeem  "DialogRedDeem/DialogRedDeem" (queued, reused)
//   UIBtnRedeem      a prize card ("DialogRedDeem/BtnRewardRedeem")
//   UIDialogLimit    "DialogRedDeem/DialogLimit" (opened at once, new each time)
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "cashout/personal_info.h"
#include "engine/math.h"
#include "dialogs/ui_dialog_normal_base.h"

namespace engine {
class Image;
class Text;
class Slider;
class Button;
}  // namespace engine

namespace RedeemRules {
inline constexpr int kFirstKind = 1000;
inline constexpr int kLastKind = 1009;
enum State { Collecting = 0, Approving = 1, Shipping = 2 };
enum LimitType { SpinLimit = 0, AdLimit = 1, LevelLimit = 2 };

int LoadState(int kind);
void SaveState(int kind, int state);
int LoadLimitType();
// The state a prize moves to when the limit dialog closes: collecting ->
// approving at the first close, approving -> shipping once the level limit
// is met; shipping stays.
int NextState(int state, int limitType, bool levelLimitMet);
}  // namespace RedeemRules

class UIBtnRedeem : public FBehaviour {
 public:
  static constexpr engine::Color kActive = engine::Color::Rgb(0xEB9026);  // (235, 144, 38)

  void Init(int kind, const std::string& picture, const std::string& name, int need);
  void ChangeState();
  void UpdateValue();
  void OnClick();

  int kind() const { return mKind; }
  int need() const { return mNeed; }
  const std::string& picture() const { return mPicture; }
  bool hasAddress = false;

 private:
  int mKind = 0, mNeed = 1, mState = 0, mCashOutLv = 100;
  std::string mPicture;
  engine::Button* mBtn = nullptr;
  engine::Image* mBtnImage = nullptr;
  engine::Image* mImg = nullptr;
  engine::Text* mAmount = nullptr;
  engine::Text* mReward = nullptr;
  engine::Slider* mSlider = nullptr;
  engine::Node* mApproving = nullptr;
  engine::Node* mShipping = nullptr;
};

class UIDialogRedDeem : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogRedDeem";

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnRecycle() override;
  void OnEnterAddress();

  std::vector<UIBtnRedeem*> mCards;

 private:
  void ShowAddress(const PersonalInfo& p);
  void SetViewport(bool tall);
  engine::Node* mEnterAddress = nullptr;
  engine::Node* mEnterAddressShow = nullptr;
  engine::Text* mName = nullptr;
  engine::Text* mAddress = nullptr;
  engine::Text* mTelephone = nullptr;
  engine::Node* mViewport = nullptr;
  engine::Node* mTip = nullptr;
};

class UIDialogLimit : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogLimit";
  struct LimitParam {
    std::function<void(const std::any&)> callfunc;  // not called
    int itemType = 0;
    std::string sprite;
    int showType = 0;  // 0 fragment, 1 money
    float money = 0;
  };

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnFinish();
  void CloseDialog() override;

  int limitType() const { return mLimitType; }

 private:
  void Evaluate();
  int mLimitType = RedeemRules::SpinLimit;
  int mCashOutLv = 3;
  LimitParam mParam;
  engine::Slider* mSlider = nullptr;
  engine::Image* mReward = nullptr;
  engine::Text* mRewardMoney = nullptr;
  engine::Text* mTextType = nullptr;
  engine::Node* mTip = nullptr;
  engine::Node* mFragmentArea = nullptr;
};
