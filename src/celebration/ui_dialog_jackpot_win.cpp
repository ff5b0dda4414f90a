/*
 * Shows a jackpot win and holds it until the collect button is pressed. OnShow resets the state,
 * lets OnShowDeal dress the dialog for the jackpot kind and pops it in; when the pop ends, the
 * idle pulse and the amount roll start. OnCollect settles the amount, schedules the ad request and
 * shrinks the dialog, and OnRecycle runs the caller's callback and silences the sounds. mShowSeq
 * ties the effect callbacks to their own showing.
 */
#include "celebration/ui_dialog_jackpot_win.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "dialogs/ui_presenter.h"
#include "core//extend_utils.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/ui_dialog_ad_win.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/text_value_changer.h"
#include "i18n/text_language_ctrl.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

using FrameConstants::SoundName;

namespace {
constexpr const char* kMoneyFormat = "${0:N2}";
}

int UIDialogJackpotWin::ReportCode(int type) {
  switch (type) {
    case 1001: return 3;
    case 1002: return 2;
    case 1003: return 1;
    default: return 0;
  }
}

std::string UIDialogJackpotWin::NameTag(int type) {
  switch (type) {
    case 1001: return "jackpot_grand";
    case 1002: return "jackpot_major";
    case 1003: return "jackpot_minor";
    default: return "jackpot_mini";
  }
}

engine::Color UIDialogJackpotWin::NameColor(int type) {
  switch (type) {
    case 1001: return engine::Color::Rgb(0xFF5A4E);
    case 1002: return engine::Color::Rgb(0xC47DFF);
    case 1003: return engine::Color::Rgb(0x4FA6FF);
    default: return engine::Color::Rgb(0x4FE07A);
  }
}

// Reads carringType, so it gives the right sound only after OnShowDeal has set it for this
// showing.
SoundName UIDialogJackpotWin::KindSound() const {
  switch (carringType) {
    case 1001: return SoundName::GRAND_JACKPOT;
    case 1002: return SoundName::MAJOR_JACKPOT;
    case 1003: return SoundName::MINOR_JACKPOT;
    default: return SoundName::MINI_JACKPOT;
  }
}

void UIDialogJackpotWin::InitScaleAnim() {
  animList.clear();
  if (DollerBox) animList.push_back(DollerBox);
  if (Btn_Collect) animList.push_back(Btn_Collect->node());
  OpenScaleGain = 1.2f;
  NormalScaleGain = 1.05f;
}

void UIDialogJackpotWin::OnCreated() {
  UIDialogWin::OnCreated();
  DialogDuration = -1;
  Jackpot = TransformHelper::FindChildByName<engine::Animator>(node(), "Jackpot");
  pig1 = TransformHelper::FindChildByName(node(), "pig1");
  pig2 = TransformHelper::FindChildByName(node(), "pig2");
  pig3 = TransformHelper::FindChildByName(node(), "pig3");
  DollerBox = TransformHelper::FindChildByName(node(), "DollerBox");
  Btn_Collect = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Collect");
  engine::Ref<UIDialogJackpotWin> self(this);
  if (Btn_Collect)
    Btn_Collect->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  InitScaleAnim();
  ab = UIDialogADWin::NewInterCtl(ABType::JACKPOT_WIN);
}

void UIDialogJackpotWin::OnShow(const std::any& param) {
  mData = {};
  UIDialogWin::OnShow(param);
  ++mShowSeq;
  mCollecting = false;
  OnShowDeal(param);
  if (Effect) Effect->rect().localScale = {0, 0};
  if (textDoller) textDoller->initValue(kMoneyFormat, 0);
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(SoundName::JACKPOT_DLG);
  engine::Ref<UIDialogJackpotWin> self(this);
  uint64_t seq = mShowSeq;
  // The button already works while the dialog pops in, so a collect can come before this runs; the
  // mCollecting check then keeps the pulse and the roll from starting on a dialog that is closing.
  auto popped = [self, seq](const std::any&) {
    if (!self || self->mShowSeq != seq || self->mCollecting) return;
    self->OnShowScaleAnim(1.2f, 0.3f);
    // The handle is about to be overwritten, and a loop still running from before could not be
    // stopped through it any more.
    self->mIdle.Kill();
    self->NormalScaleGain = 1.05f;
    self->mIdle = self->OnLoopScaleAnim(1.05f, 0.3f);
    self->StartRoll();
  };
  if (Effect) {
    DialogEffect::Param ep;
    ep.time = 0.3f;
    ep.endFunc = popped;
    DialogEffect::ScaleShow(Effect, ep);
  } else {
    popped({});
  }
  if (Btn_Collect) {
    Btn_Collect->node()->SetActive(true);
    Btn_Collect->SetInteractable(true);
  }
}

// An unlisted type is turned into 1004 before anything is shown, so that the later choices agree:
// a type of 7 logs an error, plays "ani_MINI", shows no pig, takes the default tag, colour and
// sound, and is reported as 0.
void UIDialogJackpotWin::OnShowDeal(const std::any& /*param*/) {
  carringType = mData.type;
  auto it = typeDic.find(carringType);
  if (it == typeDic.end()) {
    engine::Log::Error("JackpotWin: {} is no jackpot kind; shown as Mini", carringType);
    carringType = 1004;
    // The result is not checked again, so typeDic must keep its 1004 entry.
    it = typeDic.find(carringType);
  }
  if (Jackpot) Jackpot->Play("ani_" + it->second);
  engine::Node* pigs[] = {pig1, pig2, pig3};
  // The pigs do not follow the order of the kinds: 1002 takes pig3 and 1003 takes pig2, while 1004
  // has none and hides all three.
  engine::Node* shown = carringType == 1001 ? pig1 : carringType == 1002 ? pig3 : carringType == 1003 ? pig2 : nullptr;
  for (engine::Node* p : pigs)
    if (p) p->SetActive(p == shown);
  if (shown)
    if (auto* anim = shown->GetComponent<engine::Animator>()) anim->Play("animation", true);
  if (engine::Node* name = TransformHelper::FindChildByName(node(), "JackpotName"))
    if (auto* t = name->GetComponent<engine::Text>()) {
      TextLanguageCtrl::ShowTag(t, NameTag(carringType));
      t->color = NameColor(carringType);
    }
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(KindSound());
  Report::ReportJackpotDlgShow(ReportCode(carringType));
}

void UIDialogJackpotWin::StartRoll() {
  if (!textDoller) return;
  textDoller->SetValue(mData.rewardGold, TextValueChanger::FormatOf(kMoneyFormat), 1.5f, nullptr, true);
}

void UIDialogJackpotWin::OnCollect() {
  // A second press during the 0.3 s shrink stops here, so the click report and the ad request are
  // made at most once per showing.
  if (mCollecting) return;
  mCollecting = true;
  Report::ReportJackpotDlgClick(0);
  if (textDoller) {
    // The label ends on the full amount even when the roll had not started.
    textDoller->CompleteImmediately(TextValueChanger::FormatOf(kMoneyFormat));
    textDoller->initValue(kMoneyFormat, mData.rewardGold);
  }
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(SoundName::BUTTON);
  if (Btn_Collect) Btn_Collect->SetInteractable(false);
  mIdle.Kill();
  std::shared_ptr<ABCtl> control = ab;
  // The shrink takes 0.3 s and the request comes at 0.5 s, when this dialog may have closed, so
  // the delay belongs to the presenter and the lambda holds the shared control instead of the
  // dialog.
  if (engine::Component* owner = uiPresenter())
    ExtendUtils::DoDelayCallBack(owner, 0.5f, [control] {
      if (ADPresenter* ad = Ad()) ad->PlayInters(ADType::JACKPOT_WIN, {}, {}, {}, control);
    });
  engine::Ref<UIDialogJackpotWin> self(this);
  uint64_t seq = mShowSeq;
  auto close = [self, seq](const std::any&) {
    if (self && self->mShowSeq == seq && self->mCollecting) self->CloseDialog();
  };
  if (Effect) {
    DialogEffect::Param ep;
    ep.time = 0.3f;
    ep.endFunc = close;
    DialogEffect::ScaleHide(Effect, ep);
  } else {
    ExtendUtils::DoDelayCallBack(this, 0.f, [close] { close({}); });
  }
}

void UIDialogJackpotWin::OnRecycle() {
  mIdle.Kill();
  auto cb = mData.callfunc;
  mData.callfunc = nullptr;
  if (cb) cb(std::any{});
  if (AudioHelper* a = AudioHelper::Instance()) {
    a->SoundStop(SoundName::JACKPOT_DLG);
    a->SoundPause(KindSound());
  }
}

// A tap only cuts a running roll short and sets the full amount; closing is left to the button.
void UIDialogJackpotWin::OnPointerClick(engine::PointerEventData& /*e*/) {
  if (textDoller && textDoller->IsRolling()) {
    textDoller->CompleteImmediately(TextValueChanger::FormatOf(kMoneyFormat));
    textDoller->initValue(kMoneyFormat, mData.rewardGold);
  }
}
