/*
 * Drives an offer from showing to granting or declining, with the subclasses supplying the ad
 * settings, the free limit and the reports. OnShow takes the callbacks and settles isFree;
 * ADEndEffect then either grants at once or waits for the ad, and both routes end in
 * ADSuccessDeal. isStartReward and IsClosing keep late results and close presses from acting on an
 * offer already settled, and OnRecycle drops the callbacks.
 */
#include "features/ui_dialog_ad_skill.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/save_system.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "engine/ui/selectable.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

using FrameConstants::SoundName;

namespace {
void Sfx(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
}  // namespace

void UIDialogADSkillBase::OnShow(const std::any& param) {
  // A parameter of another type, or none, clears mParam, so callbacks from an earlier showing
  // can't run.
  if (const auto* p = std::any_cast<Param>(&param))
    mParam = *p;
  else
    mParam = {};
  mAccepted = false;
  ConfigureAd();
  UIDialogADWin::OnShow(std::any{});
  SaveSystem* s = Save();
  const int spins = s ? s->LoadInt(SaveKeys::TotalSpinNum, 0) : 0;
  // With a limit of 4, spin counts 0 to 4 are free and 5 keeps isFree as it stands; a limit of -1
  // skips this branch. Without a save system the count is 0.
  if (FreeUpTo() >= 0 && spins <= FreeUpTo()) {
    // The first spins: free, and no way to decline.
    if (icon_tv) icon_tv->SetActive(false);
    isFree = true;
    SetCloseVisible(false);
  } else {
    SetCloseVisible(!isFree);
  }
  Sfx(SoundName::COM_DLG_S);
  ReportShow(!isFree);
  if (engine::Node* fx = Effect ? Effect->Find("Art") : nullptr)
    if (auto* a = fx->GetComponent<engine::Animator>()) a->Play("show");
}

void UIDialogADSkillBase::ADEndEffect() {
  ReportClick(!isFree);
  if (isFree) {
    ADSuccessDeal();
    return;
  }
  ADPresenter* ad = Ad();
  if (!ad) {
    ADSuccessDeal();
    return;
  }
  mAdPending = true;
  engine::Ref<UIDialogADSkillBase> self(this);
  // The ad's result is dropped when the dialog is gone or ShowSeq has changed since the ad was
  // requested.
  const uint64_t seq = ShowSeq();
  // Success or failure, the skill is granted.
  ad->PlayReward(
      adType,
      [self, seq](const std::string&) {
        if (!self || self->ShowSeq() != seq) return;
        self->mAdPending = false;
        if (self->isStartReward || self->IsClosing()) return;
        self->ADSuccessDeal();
      },
      {}, {}, [] {});
}

void UIDialogADSkillBase::ADSuccessDeal() {
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  mAccepted = true;
  OnAccepted();
  // Runs before OnClose, because OnRecycle clears mParam and the callback with it.
  if (mParam.callfunc) mParam.callfunc(std::any{});
  OnClose();
}

void UIDialogADSkillBase::OnBtnClose() {
  if (isStartReward || IsClosing()) return;
  ReportDecline();
  if (mParam.closefunc) mParam.closefunc();
  UIDialogADWin::OnBtnClose();
}

void UIDialogADSkillBase::OnRecycle() {
  UIDialogADWin::OnRecycle();
  // Copied out before mParam is cleared, so that a callback which shows this dialog again doesn't
  // have its new parameters wiped.
  auto closed = mParam.closedfunc;
  mParam = {};
  if (closed) closed();
}

void UIDialogADMoreEggSkill::ConfigureAd() {
  adType = ADType::SKILL_MORE_EGG;
  ctg = AbCtg(ABType::SKILL);
  ab = NewInterCtl(ABType::SKILL);
}
void UIDialogADMoreEggSkill::ReportShow(bool) { Report::ReportSkillMoreDlg(); }
void UIDialogADMoreEggSkill::ReportClick(bool paid) { Report::ReportSkillMoreClick(paid ? 1 : 0); }
void UIDialogADMoreEggSkill::ReportDecline() { Report::ReportSkillMoreClose(); }

void UIDialogADMoreEggSpreadsSkill::ConfigureAd() {
  adType = ADType::SKILL_SPLIT_EGG;
  ctg = AbCtg(ABType::SKILL);
  ab = NewInterCtl(ABType::SKILL);
}
void UIDialogADMoreEggSpreadsSkill::ReportShow(bool) { Report::ReportSkillSplitDlg(); }
void UIDialogADMoreEggSpreadsSkill::ReportClick(bool paid) { Report::ReportSkillSplitClick(paid ? 1 : 0); }
void UIDialogADMoreEggSpreadsSkill::ReportDecline() { Report::ReportSkillSplitClose(); }
void UIDialogADMoreEggSpreadsSkill::OnAccepted() { Sfx(SoundName::SPLIT_EGG); }

void UIDialogADXPSkill::ConfigureAd() {
  adType = ADType::XP_SKILL;
  ctg = AbCtg(ABType::XP_SKILL);
  // The egg offers create a controller here; the XP offer leaves ab empty.
  ab.reset();
}
void UIDialogADXPSkill::ReportShow(bool paid) {
  if (paid)
    Report::ReportXPSkillDlgShow();
  else
    Report::ReportXPSkillDlgFreeShow();
}
void UIDialogADXPSkill::ReportClick(bool paid) {
  Sfx(SoundName::BONUS_LIGHT_FLASH);
  if (paid)
    Report::ReportXPSkillDlgClick(1);
  else
    Report::ReportXPSkillDlgFreeClick(1);
}
