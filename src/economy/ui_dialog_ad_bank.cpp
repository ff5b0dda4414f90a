/*
 * Drives the two bank dialogs on top of UIDialogADWin. Each OnShow sets the ad type and clears the
 * settings before the base class runs, and each ADSuccessDeal records the watched ad in a flag
 * before closing. CloseResult turns that flag into the callback's value, empty if no ad was
 * watched. The bank dialog also runs its callback straight away on success, so its text roll and
 * coin flight are display only.
 */
#include "economy/ui_dialog_ad_bank.h"

#include <cmath>
#include <string>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/utils.h"
#include "economy/hud_targets.h"
#include "engine/ui/animation.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "i18n/text_language_ctrl.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"

using FrameConstants::SoundName;

namespace {
void Sfx(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
}  // namespace

// ---------------------------------------------------------------- bank

void UIDialogADBank::OnCreated() {
  UIDialogADWin::OnCreated();
  TextGold = TransformHelper::FindChildByName<TextValueChanger>(node(), "TextGold");
  TextMoney = TransformHelper::FindChildByName<TextValueChanger>(node(), "TextMoney");
  Chest = TransformHelper::FindChildByName(node(), "Chest");
}

void UIDialogADBank::OnShow(const std::any& param) {
  adType = ADType::BANK;
  // Dropped before the base OnShow, so nothing from an earlier showing is carried into it.
  ctg.reset();
  ab.reset();
  UIDialogADWin::OnShow(param);
  Sfx(SoundName::COM_DLG_S);
  // An empty payout leaves the watch button disabled, so no ad can be started for nothing.
  if (ADWatch) ADWatch->SetInteractable(mData.rewardGold > 0);
  // Both texts receive the amount, but only the parent of the matching one is switched on.
  const bool gold = mData.type == 1;
  if (TextGold) {
    TextGold->initValue("{0:N0}", mData.rewardGold);
    TextGold->node()->parent()->SetActive(gold);
  }
  if (TextMoney) {
    TextMoney->initValue("${0:N2}", mData.rewardGold);
    TextMoney->node()->parent()->SetActive(!gold);
  }
  if (Chest)
    if (auto* a = Chest->GetComponent<engine::Animator>()) a->Play("1open", false);
  if (isFree)
    Report::ReportBankDlgFreeShow();
  else
    Report::ReportBankDlgShow();
}

void UIDialogADBank::ReportClaim() {
  if (isFree)
    Report::ReportBankDlgFreeClick(1);
  else
    Report::ReportBankDlgClick(1);
}

void UIDialogADBank::ReportClose() {
  if (isFree)
    Report::ReportBankDlgFreeClick(0);
  else
    Report::ReportBankDlgClick(0);
}

// Starts at the text that is visible for this reward type, or at the dialog's own node if that
// text wasn't found. It only pushes the effect event, so calling it again repeats the flight
// without paying.
void UIDialogADBank::Fly() {
  engine::World& w = *world();
  const bool gold = mData.type == 1;
  TextValueChanger* from = gold ? TextGold : TextMoney;
  EffectDisplayer::ParamFlyGold p;
  p.startPos = HudTargets::PosOf(from ? from->node() : node());
  p.endPos = HudTargets::PosOf(gold ? HudTargets::GoldIcon(w) : HudTargets::MoneyIcon(w));
  p.type = gold ? 1 : 2;
  pushEv(EventName::EV_EFF_FLY_GOLD, p);
}

void UIDialogADBank::ADSuccessDeal() {
  // Tested before the base call, so a success arriving once the reward has started is dropped and
  // can't pay twice.
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  SetWatchVisible(false);
  Sfx(SoundName::BEILV_ROLL);
  // CloseResult gives 1.0 only with this flag set, so it is raised before the callback runs and
  // the dialog closes.
  isWatchFinish = true;
  // The payout is made now, with the ad's answer; the roll and the coins'
  // flight only show it while the dialog animates out.
  RunCallbackNow();
  const bool gold = mData.type == 1;
  if (TextValueChanger* t = gold ? TextGold : TextMoney)
    t->SetValue(mData.rewardGold, TextValueChanger::FormatOf(gold ? "{0:N0}" : "${0:N1}"), MoneyRollDuration);
  Fly();
  OnClose();
}

// A click after the claim sends another flight; before it, clicks do nothing.
void UIDialogADBank::OnPointerClick(engine::PointerEventData&) {
  if (isWatchFinish) Fly();
}

std::any UIDialogADBank::CloseResult() const {
  // The any holds a double, so a receiver has to cast to double; a cast to float would fail.
  if (isWatchFinish) return 1.0;
  return {};
}

// ---------------------------------------------------------------- progress

void UIDialogADBankProgress::OnCreated() {
  UIDialogADWin::OnCreated();
  Guide = TransformHelper::FindChildByName(node(), "Guide");
  float boost = 0;
  if (ABPresenter* ab = Ab())
    if (ab->commonAdCtg && ab->commonAdCtg->constants) boost = ab->commonAdCtg->constants->boost;
  // The percent is fixed here and cut to a whole number (0.25 gives "25%", 0.125 gives "12%"),
  // while the lambda looks up "bank_2" whenever it runs. Without A/B constants it reads 0%.
  if (auto* t = TransformHelper::FindChildByName<engine::Text>(node(), "ProgressText"))
    TextLanguageCtrl::ShowComposed(t, [pct = std::to_string(static_cast<int>(boost * 100))] {
      return GetLanguageStr("bank_2") + pct + "%";
    });
}

void UIDialogADBankProgress::OnShow(const std::any& param) {
  adType = ADType::BANK_PROGRESS;
  ctg.reset();
  ab.reset();
  // Reset for each showing, or an ad watched earlier would make a plain close return true.
  mWatched = false;
  UIDialogADWin::OnShow(param);
  if (Guide) Guide->SetActive(true);
}

void UIDialogADBankProgress::OnClaim() {
  if (Guide) Guide->SetActive(false);
  UIDialogADWin::OnClaim();
}

void UIDialogADBankProgress::ADSuccessDeal() {
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  // Set before OnClose, because CloseResult reads it.
  mWatched = true;
  OnClose();
}

void UIDialogADBankProgress::OnClose() {
  // Keeps the click sound from playing again when a close is already under way.
  if (IsClosing()) return;
  Sfx(SoundName::SPIN_CLICK);
  UIDialogADWin::OnClose();
}

std::any UIDialogADBankProgress::CloseResult() const {
  if (mWatched) return true;
  return {};
}
