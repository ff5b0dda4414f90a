/*
 * Drives a self-closing prize popup as a chain of timed scale effects: Outside grows, then Inside,
 * then the awards pulse, and closing shrinks the two parts in the opposite order. A tap, the
 * button and the end of the pulse all lead to Hide, where mHiding lets just the first one through.
 * The effect callbacks carry the mShowSeq of their showing, so one left over from an earlier
 * showing does nothing.
 */
#include "celebration/ui_dialog_congra_big_prize.h"

#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/ui_dialog_ad_win.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

void UIDialogCongraBigPrize::InitScaleAnim() {
  animList.clear();
  if (Title) animList.push_back(Title);
  for (const char* name : {"Award", "Award (1)", "Award (2)"})
    if (engine::Node* n = TransformHelper::FindChildByName(node(), name)) animList.push_back(n);
}

void UIDialogCongraBigPrize::OnCreated() {
  UIDialogWin::OnCreated();
  Inside = TransformHelper::FindChildByName(node(), "Inside");
  Outside = TransformHelper::FindChildByName(node(), "Outside");
  btnStart = TransformHelper::FindChildByName<engine::Button>(node(), "Button");
  engine::Ref<UIDialogCongraBigPrize> self(this);
  if (btnStart)
    btnStart->onClick.AddListener([self] {
      if (!self || !self->isCanClick) return;
      if (ADPresenter* ad = Ad())
        ad->PlayInters(ADType::BONUSADS_INTER, {}, {}, {}, UIDialogADWin::NewInterCtl(ABType::BONUSADS));
      self->Hide();
    });
  InitScaleAnim();
}

void UIDialogCongraBigPrize::OnShow(const std::any& param) {
  mData = {};
  UIDialogWin::OnShow(param);
  mEpic = {};
  if (const auto* p = std::any_cast<ParamEpic>(&param)) mEpic = *p;
  ++mShowSeq;
  mHiding = false;
  isCanClick = false;
  if (Inside) Inside->rect().localScale = {0, 0};
  if (Outside) Outside->rect().localScale = {0, 0};
  if (btnStart) btnStart->node()->SetActive(true);
  engine::Ref<UIDialogCongraBigPrize> self(this);
  const uint64_t seq = mShowSeq;
  // Clicks are accepted from here on, so a tap or button press during the 0.3 s and 0.5 s opening
  // effects is ignored.
  auto pulse = [self, seq] {
    if (!self || self->mShowSeq != seq || self->mHiding) return;
    self->isCanClick = true;
    self->OnShowScaleAnim(self->OpenScaleGain, self->DelayTime, [self, seq] {
      if (self && self->mShowSeq == seq) self->Hide();
    });
  };
  auto inside = [self, seq, pulse] {
    if (!self || self->mShowSeq != seq) return;
    if (self->Inside)
      DialogEffect::ScaleShow(self->Inside, DialogEffectParam::Timed(0.5f, pulse));
    else
      pulse();
  };
  // A missing part is skipped by calling the next step directly; otherwise the dialog would never
  // reach the pulse that closes it.
  if (Outside)
    DialogEffect::ScaleShow(Outside, DialogEffectParam::Timed(0.3f, inside));
  else
    inside();
}

void UIDialogCongraBigPrize::Hide() {
  if (mHiding) return;
  mHiding = true;
  isCanClick = false;
  if (btnStart) btnStart->SetInteractable(false);
  // The awards may still be pulsing when a click gets here, so their tweens are stopped before the
  // parts shrink.
  for (engine::Node* n : animList) world()->tweens().KillTarget(n);
  engine::Ref<UIDialogCongraBigPrize> self(this);
  const uint64_t seq = mShowSeq;
  auto close = [self, seq] {
    if (self && self->mShowSeq == seq) self->CloseDialog();
  };
  auto outside = [self, seq, close] {
    if (!self || self->mShowSeq != seq) return;
    if (self->Outside)
      DialogEffect::ScaleHide(self->Outside, DialogEffectParam::Timed(0.15f, close));
    else
      close();
  };
  if (Inside)
    DialogEffect::ScaleHide(Inside, DialogEffectParam::Timed(0.5f, outside));
  else
    outside();
}

void UIDialogCongraBigPrize::OnPointerClick(engine::PointerEventData&) {
  if (isCanClick) Hide();
}

void UIDialogCongraBigPrize::OnRecycle() {
  if (btnStart) btnStart->SetInteractable(true);
  // The callback is moved out and the field cleared before the call, so a further recycle, even
  // one started by the callback, cannot run it twice.
  auto cb = std::move(mEpic.callfunc);
  mEpic.callfunc = nullptr;
  if (cb) cb();
}
