#include "cashout/ui_dialog_personal_info.h"

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"

namespace {
engine::InputField* Field(engine::Node* root, const char* name, int limit) {
  auto* f = TransformHelper::FindChildByName<engine::InputField>(root, name);
  if (!f) return nullptr;
  f->characterLimit = limit;
  if (f->textComponent) f->textComponent->richText = false;
  return f;
}

const PersonalInfo* InfoOf(const std::any& param) {
  const std::any* v = &param;
  if (const auto* p = std::any_cast<UIDialogNormalBase::Param>(&param)) v = &p->value;
  return std::any_cast<PersonalInfo>(v);
}

void ShowTip(engine::Text* tips, const std::string& tag, const std::string& field) {
  if (!tips) return;
  TextLanguageCtrl::ShowComposed(tips, [tag, field] {
    std::string text = FBehaviour::GetLanguageStr(tag);
    size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, FBehaviour::GetLanguageStr(field));
    return text;
  });
  tips->node()->SetActive(true);
}

void HideTip(engine::Text* tips) {
  if (tips) tips->node()->SetActive(false);
}

void PlayButton() {
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::BUTTON);
}

template <class D>
void BindConfirm(D* dialog) {
  engine::Ref<D> self(dialog);
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(dialog->node(), "Btn_Modify"))
    b->onClick.AddListener([self] {
      if (self) self->OnConfirm();
    });
}
}  // namespace

// ------------------------------------------------------------ account

void UIDialogPersonalInfo4CashOut::OnCreated() {
  UIDialogNormalBase::OnCreated();
  mName = Field(node(), "InputFieldName", PersonalInfoRules::kMaxAccount);
  mTips = TransformHelper::FindChildByName<engine::Text>(node(), "Tips");
  BindConfirm(this);
}

void UIDialogPersonalInfo4CashOut::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  const PersonalInfo* info = InfoOf(param);
  if (mName) mName->SetTextWithoutNotify(info ? info->Name : std::string());
  HideTip(mTips);
}

void UIDialogPersonalInfo4CashOut::OnConfirm() {
  std::string name = mName ? mName->text() : std::string();
  std::string refusal = PersonalInfoRules::Check(name, PersonalInfoRules::kMaxAccount);
  if (!refusal.empty()) {
    engine::Log::Info("cash-out: account refused ({})", PersonalInfoRules::ForLog("account", name));
    ShowTip(mTips, refusal, "cashout_account_label");
    return;
  }
  PlayButton();
  PersonalInfo result;
  result.Name = name;
  if (data.callfunc) data.callfunc(result);
  CloseDialog();
}

// ------------------------------------------------------------ address

void UIDialogPersonalInfo::OnCreated() {
  UIDialogNormalBase::OnCreated();
  mName = Field(node(), "InputFieldName", PersonalInfoRules::kMaxName);
  mAddress = Field(node(), "InputFieldAddress", PersonalInfoRules::kMaxAddress);
  mTelephone = Field(node(), "InputFieldTelephone", PersonalInfoRules::kMaxTelephone);
  mTips = TransformHelper::FindChildByName<engine::Text>(node(), "Tips");
  BindConfirm(this);
}

void UIDialogPersonalInfo::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  const PersonalInfo* info = InfoOf(param);
  PersonalInfo p = info ? *info : PersonalInfo{};
  if (mName) mName->SetTextWithoutNotify(p.Name);
  if (mAddress) mAddress->SetTextWithoutNotify(p.Address);
  if (mTelephone) mTelephone->SetTextWithoutNotify(p.Telephone);
  HideTip(mTips);
}

void UIDialogPersonalInfo::OnConfirm() {
  PersonalInfo p;
  p.Name = mName ? mName->text() : std::string();
  p.Address = mAddress ? mAddress->text() : std::string();
  p.Telephone = mTelephone ? mTelephone->text() : std::string();
  struct FieldCheck {
    const std::string* text;
    int max;
    const char* label;
  };
  const FieldCheck checks[] = {{&p.Name, PersonalInfoRules::kMaxName, "address_2"},
                               {&p.Address, PersonalInfoRules::kMaxAddress, "address_3"},
                               {&p.Telephone, PersonalInfoRules::kMaxTelephone, "address_4"}};
  for (const FieldCheck& c : checks) {
    std::string refusal = PersonalInfoRules::Check(*c.text, c.max);
    if (!refusal.empty()) {
      engine::Log::Info("redeem: address refused ({})", PersonalInfoRules::ForLog(c.label, *c.text));
      ShowTip(mTips, refusal, c.label);
      return;
    }
  }
  PlayButton();
  if (data.callfunc) data.callfunc(p);
  CloseDialog();
  pushEv(EventName::EV_EFF_HAS_ADDRESS);
}
