/*
 * Adds the cash reward's ad settings, reports and closing flight to UIDialogBSWin. OnShow puts the
 * box and mask back to their starting look, which the flight in OnClose changes. A close by button
 * goes straight to the base class, while other closes first move the box to the last-win display
 * and then announce the win.
 */
#include "economy/ui_dialog_ad_reward_money.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/hud_targets.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"

using FrameConstants::SoundName;

void UIDialogADRewardMoney::ConfigureAd() {
  adType = ADType::CASH_WIN;
  interTag = ADType::CASH_WIN_INTER;
  ctg = AbCtg(ABType::GET_MONEY_REWARD);
  // An existing controller is kept, so repeated calls don't replace it.
  if (!ab) ab = NewInterCtl(ABType::GET_MONEY_REWARD);
}

void UIDialogADRewardMoney::OnCreated() {
  // Both are set before the base OnCreated, so it already finds this dialog's values.
  rateID = "s3200012";
  format = "${0:0.00}";
  UIDialogBSWin::OnCreated();
  Mask = TransformHelper::FindChildByName(node(), "Mask");
  BasePos = TransformHelper::FindChildByName(node(), "BasePos");
  Box = TransformHelper::FindChildByName(node(), "Box");
}

void UIDialogADRewardMoney::OnShow(const std::any& param) {
  // Undoes an earlier flight, which leaves the box at scale 0.5 over the last-win display and the
  // mask faded out.
  if (Box) Box->rect().localScale = {0.75f, 0.75f};
  if (BasePos && Box) Box->rect().anchoredPosition = BasePos->rect().anchoredPosition;
  if (Mask) Mask->alpha = 1;
  if (Mask)
    if (auto* img = Mask->GetComponent<engine::Image>()) img->color = engine::Color::Rgb(0x000000, 0.588f);
  UIDialogBSWin::OnShow(param);
}

void UIDialogADRewardMoney::PlayShowSounds() {
  if (AudioHelper* a = AudioHelper::Instance()) {
    a->BGMPause();
    a->SoundPlay(SoundName::WIN4, 1, true, true);
  }
}

void UIDialogADRewardMoney::ReportShow() { Report::ReportDollarMultipleShow(isFree); }
void UIDialogADRewardMoney::ReportClaim() { Report::ReportDollarMultipleClick(isFree, 1); }
void UIDialogADRewardMoney::ReportClose() { Report::ReportDollarMultipleClick(isFree, 0); }

void UIDialogADRewardMoney::OnBtnClose() {
  // Once a reward has started or the dialog is closing, the button is ignored.
  if (isStartReward || IsClosing()) return;
  SetWatchVisible(false);
  UIDialogBSWin::OnBtnClose();
}

void UIDialogADRewardMoney::OnClose() {
  // The flight needs both a box and a world; without them, or after the close button, the dialog
  // closes at once.
  if (IsClosing() || mClosedByButton || !Box || !world()) {
    UIDialogBSWin::OnClose();
    return;
  }
  // After a claim the amount travels to the last-win display first.
  engine::Ref<UIDialogADRewardMoney> self(this);
  engine::Node* target = HudTargets::LastWin(*world());
  engine::Vec2 to = HudTargets::PosOf(target);
  // The target is a world position, but the box moves within its parent, so it is converted to the
  // parent's space first.
  engine::Vec2 local = Box->parent() ? Box->parent()->rect().WorldToLocal(to) : to;
  auto& tweens = world()->tweens();
  if (Mask) tweens.Fade(Mask, 0.f, 0.6f);
  tweens.Scale(Box, 0.5f, 0.6f);
  // The move takes 0.7 s against 0.6 s for fade and scale, so both have ended when the dialog
  // closes.
  tweens.Move(Box, local, 0.7f).OnComplete([self, to] {
    if (!self) return;
    EffectDisplayer::ParamFlyGold p;
    p.startPos = to;
    // Names the base version on purpose: a plain OnClose() would come back to this override and
    // start the flight again.
    self->UIDialogBSWin::OnClose();
    self->pushEv(EventName::EV_TOTAL_WIN_ANIM);
    self->pushEv(EventName::EV_EFF_EPIC_GET_REWARD, p);
  });
}
