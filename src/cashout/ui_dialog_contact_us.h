#pragma once
// The contact dialog ("DialogRedDeem/DialogContactUs") with the rules of the
// cash-out page ("WithdrawView") or of the redeem page ("RedeemView"), and
// the player id label. "Btn_ContactUs" opens the desktop's mail program with
// the support address of the product settings; nothing is sent by the game.
#include <any>
#include <string>

#include "dialogs/ui_dialog_normal_base.h"

class UIDialogContactUs : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "DialogRedDeem/DialogContactUs";
  enum class TextType { RedDeem = 0, CashOut = 1 };

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnContactUs();

  TextType mTextType = TextType::CashOut;
  // The mail address opened by the contact button ("mailto:...").
  static std::string MailUrl(const std::string& address, const std::string& playerId);

 private:
  engine::Node* mWithdrawView = nullptr;
  engine::Node* mRedeemView = nullptr;
};

// Shows the player id on its child "Text" when it starts.
class UIGetPlayerID : public FBehaviour {
 public:
  void Start() override;
};
