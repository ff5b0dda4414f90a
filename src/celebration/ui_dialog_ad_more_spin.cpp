/*
 * Offers an extra round for a rewarded ad and turns the player's answer into one callback.
 * mResolved is the shared gate: OnShow clears it, and Accept and OnBtnClose set it, so a showing
 * ends in either the accept or the decline callback, not both. A finished ad, a failed one and a
 * timeout all lead to Accept. The bonus variant keeps this flow and replaces the ad type, the
 * reports and the amount text.
 */
#include "celebration/ui_dialog_ad_more_spin.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/content_error.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "fx/text_value_changer.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

using FrameConstants::SoundName;

void UIDialogADMoreSpin::OnCreated() {
  UIDialogADWin::OnCreated();
  adType = ADType::MORESPIN;
}

void UIDialogADMoreSpin::OnShow(const std::any& param) {
  // A param of another type leaves both callbacks empty; the dialog still opens and closes, but
  // nobody is told the answer.
  mParam = {};
  if (const auto* p = std::any_cast<Param>(&param)) mParam = *p;
  mResolved = false;
  UIDialogADWin::OnShow(param);
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(SoundName::COM_DLG_S);
  ReportShow();
  SetAmountText();
}

void UIDialogADMoreSpin::ReportShow() {
  Report::ReportExtraSpinDlgShow(0);
  Report::ReportFreeGameMoreDlgShow();
}

void UIDialogADMoreSpin::SetAmountText() {
  int extra = 0;
  // A failed lookup is logged and leaves 0 on display instead of stopping the dialog from opening.
  try {
    extra = ConstLookup::Int(ConstSettings::free_spin_extre);
  } catch (const std::exception& e) {
    engine::Log::Error("UIDialogADMoreSpin: {}", e.what());
  }
  if (textDoller) textDoller->initValue("{0:F0}", static_cast<float>(extra));
}

void UIDialogADMoreSpin::ReportClaim() {
  Report::ReportExtraSpinDlgClick(0, 1);
  Report::ReportFreeGameMoreDlgClick(1);
}

void UIDialogADMoreSpin::ReportClose() {
  Report::ReportExtraSpinDlgClick(0, 0);
  Report::ReportFreeGameMoreDlgClick(0);
}

void UIDialogADMoreSpin::ADEndEffect() {
  // A free claim skips the ad and goes straight to the success path.
  if (isFree) {
    ADSuccessDeal();
    return;
  }
  ADPresenter* ad = Ad();
  if (!ad) {
    ADFailDeal();
    return;
  }
  engine::Ref<UIDialogADMoreSpin> self(this);
  uint64_t seq = mShowSeq;
  // Either answer gives the extra round: the player asked for it.
  ad->PlayReward(
      adType,
      [self, seq](const std::string& result) {
        // Drops an answer that belongs to an earlier showing, or one that arrives after the
        // timeout has already granted the round.
        if (!self || self->mShowSeq != seq || self->mResolved) return;
        self->mAdPending = false;
        if (result == "success")
          self->ADSuccessDeal();
        else
          self->ADFailDeal();
      },
      {}, AdShownAction(), [] {});
  WatchAdStart();
}

// No answer at all counts as no ad: the round is granted.
void UIDialogADMoreSpin::OnAdTimeout() {
  UIDialogADWin::OnAdTimeout();
  ADFailDeal();
}

void UIDialogADMoreSpin::Accept() {
  if (mResolved) return;
  // Set before the callback, so a call back into this dialog can't grant twice. The local copy
  // keeps the function alive even if the callback leads to a new OnShow that replaces mParam.
  mResolved = true;
  isStartReward = true;
  auto cb = mParam.callfunc;
  if (cb) cb(std::any{});
  OnClose();
}

void UIDialogADMoreSpin::ADSuccessDeal() {
  // Tested before the base call as well as in Accept, so the base success handling isn't repeated
  // for a resolved showing.
  if (mResolved) return;
  UIDialogADWin::ADSuccessDeal();
  Accept();
}

void UIDialogADMoreSpin::ADFailDeal() { Accept(); }

void UIDialogADMoreSpin::OnBtnClose() {
  if (mResolved || isStartReward || IsClosing()) return;
  // Resolving first makes a late ad answer harmless: the player has declined and callfunc must not
  // follow closefunc.
  mResolved = true;
  UIDialogADWin::OnBtnClose();
  auto cb = mParam.closefunc;
  if (cb) cb();
}

// ---- extra bonus picks ----

void UIDialogADMoreTime::OnCreated() {
  UIDialogADMoreSpin::OnCreated();
  // Must come after the base call, which sets MORESPIN.
  adType = ADType::BONUS_MORE_SPIN;
}

void UIDialogADMoreTime::OnShow(const std::any& param) {
  UIDialogADMoreSpin::OnShow(param);
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(SoundName::COM_DLG_S);
  SetAmountText();
}

void UIDialogADMoreTime::ReportShow() {
  Report::ReportExtraSpinDlgShow(1);
  Report::ReportBonusGameMoreDlgShow();
}

void UIDialogADMoreTime::SetAmountText() {
  std::string text;
  try {
    text = ConstLookup::Str("bonus_extra_spin");
  } catch (const std::exception& e) {
    engine::Log::Error("UIDialogADMoreTime: {}", e.what());
  }
  // Ends a number roll before the constant is written as plain text.
  if (textDoller) textDoller->mTween.Kill();
  if (engine::Node* n = TransformHelper::FindChildByName(node(), "Text"))
    if (auto* t = n->GetComponent<engine::Text>()) t->SetText(text);
}

void UIDialogADMoreTime::ReportClaim() {
  UIDialogADMoreSpin::ReportClaim();
  Report::ReportExtraSpinDlgClick(1, 1);
  Report::ReportBonusGameMoreDlgClick(1);
}

void UIDialogADMoreTime::ReportClose() {
  UIDialogADMoreSpin::ReportClose();
  Report::ReportExtraSpinDlgClick(1, 0);
  Report::ReportBonusGameMoreDlgClick(0);
}

// No check is needed here, since Accept ignores a second call.
void UIDialogADMoreTime::ADSuccessDeal() {
  // Without the base success handling.
  Accept();
}
