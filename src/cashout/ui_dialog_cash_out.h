#pragma once
// The cash-out dialog ("DialogRedDeem/DialogCashOut"): two pages (0 gold
// offers, 1 money offers, chosen by the dialog parameter), eleven channel
// tabs with their own progress, one card per offer, the balance switch and
// the rules button. A press on a ready card runs the next step: the price of
// step 0 is taken and the new step saved in the same call, so one frame's
// commit holds both or neither. Everything happens on the device; the page
// says so.
#include <any>
#include <string>
#include <vector>

#include "cashout/cash_out_records.h"
#include "dialogs/ui_dialog_normal_base.h"

namespace engine {
class Text;
class Toggle;
class Image;
}  // namespace engine
class UIBtnCashOut;

// The balance display of the dialog: gold (with an estimate in game
// dollars) or money.
class BtnCashOutSwitch : public FBehaviour {
 public:
  bool IsEnable = true;
  engine::Node* Mask = nullptr;
  engine::Text* CurrentTxt = nullptr;
  engine::Text* InterludeTxt = nullptr;
  engine::Node* GoldIcon = nullptr;
  engine::Node* MoneyIcon = nullptr;

  void OnCreated() override;
  // 0 shows gold, any other value money.
  void SetBtnType(int type);
  int type() const { return mType; }

 private:
  int mType = 1;
};

class UIDialogCashOut : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogCashOut";

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnClose() override;

  void SetPage(int channel);
  void OnPlatformSwitch(bool isOn, int tab);
  // A press on a card: the account check, then the step change.
  void OnCashOut(UIBtnCashOut* card);
  void OnCashOutStepChange(UIBtnCashOut* card);
  // Edits the saved account in the account dialog, pre-filled.
  void OnEditAccount();

  int mSwitchType = CashOutConst::kPageMoney;
  int mPlatformType = 0;
  CashOutPage mCashOutDatas;
  std::vector<UIBtnCashOut*> CashOutBtnList;
  std::vector<engine::Toggle*> PlatformSwitchBtnList;

 private:
  void EnsureCards(size_t count);
  void ShowBalance();
  void SavePage();
  void RefreshCards();
  void ShowAccount();

  engine::Node* mContainer = nullptr;
  engine::Node* mMoneyPanel = nullptr;
  engine::Node* mGoldPanel = nullptr;
  engine::Text* mMoneyTxt = nullptr;
  engine::Text* mGoldTxt = nullptr;
  engine::Text* mTitle = nullptr;
  engine::Node* mAccountShow = nullptr;
  engine::Text* mAccountTxt = nullptr;
  BtnCashOutSwitch* mSwitch = nullptr;
  std::vector<ExchangeTools> mGoldOffers, mMoneyOffers;
  bool mSaved = false;
};
