#include "cashout/ui_dialog_contact_us.h"

#include <cctype>

#include "audio/audio_helper.h"
#include "cashout/cash_out_texts.h"
#include "core/constants.h"
#include "core/utils.h"
#include "economy/player.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"
#include "platform/platform_host.h"

namespace {
std::string PlayerId() {
  Player* p = Player::instance();
  return p ? p->GetUserId() : std::string();
}

std::string Encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string SupportAddress() {
  try {
    return Constants::Email::EMAIL_CONTACT();
  } catch (const std::exception& e) {
    engine::Log::Error("contact: no support address: {}", e.what());
    return {};
  }
}
}  // namespace

std::string UIDialogContactUs::MailUrl(const std::string& address, const std::string& playerId) {
  std::string subject = "Eggline support";
  if (!playerId.empty()) subject += " - player " + playerId;
  return "mailto:" + address + "?subject=" + Encode(subject);
}

void UIDialogContactUs::OnCreated() {
  UIDialogNormalBase::OnCreated();
  mWithdrawView = TransformHelper::FindChildByName(node(), "WithdrawView");
  mRedeemView = TransformHelper::FindChildByName(node(), "RedeemView");
  const std::string address = SupportAddress();
  for (const char* name : {"WithdrawAddress", "RedeemAddress"})
    if (auto* t = TransformHelper::FindChildByName<engine::Text>(node(), name))
      TextLanguageCtrl::ShowTag(t, "contact_support_address", {{"{0}", address}});
  engine::Ref<UIDialogContactUs> self(this);
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_ContactUs"))
    b->onClick.AddListener([self] {
      if (self) self->OnContactUs();
    });
}

void UIDialogContactUs::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  const std::any* v = &param;
  if (const auto* p = std::any_cast<UIDialogNormalBase::Param>(&param)) v = &p->value;
  mTextType = TextType::CashOut;
  if (const int* i = std::any_cast<int>(v)) mTextType = *i == 0 ? TextType::RedDeem : TextType::CashOut;
  if (mWithdrawView) mWithdrawView->SetActive(mTextType == TextType::CashOut);
  if (mRedeemView) mRedeemView->SetActive(mTextType == TextType::RedDeem);
}

void UIDialogContactUs::OnContactUs() {
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::BUTTON);
  const std::string address = SupportAddress();
  if (address.empty()) return;
  PlatformHost::OpenURL(MailUrl(address, PlayerId()));
}

void UIGetPlayerID::Start() {
  auto* t = TransformHelper::FindChildByName<engine::Text>(node(), "Text");
  if (!t) return;
  std::string id = PlayerId();
  t->richText = false;
  TextLanguageCtrl::ShowTag(t, "player_id", {{"{0}", id.empty() ? "-" : id}});
}
