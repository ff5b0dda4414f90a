/*
 * Runs a timed rush against the wall clock, with the countdown derived from the end time mEnd.
 * Start resumes a saved rush, and OnClick opens the offer whose acceptance sets mEnd; both then
 * enter through ADEndFunc, which hides the button and wakes the updates. Update rewrites the text
 * when the remaining second changes and hands over to SkillEndFunc at zero. mEnd must be set
 * before ADEndFunc, since the saved start is computed from it.
 */
#include "features/ui_btn_xp_skill.h"

#include <algorithm>
#include <cstdio>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "core/save_system.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/ui_dialog_ad_skill.h"
#include "platform/ab_presenter.h"

int64_t UIBtnXPSkill::Now() const { return world()->clock().UnixSeconds(); }

void UIBtnXPSkill::Start() {
  // The constant is in minutes: 30 becomes 1800 seconds. Without a positive one, the Duration
  // already set stays.
  if (ABPresenter* ab = Ab())
    if (ab->commonAdCtg && ab->commonAdCtg->constants && ab->commonAdCtg->constants->xpRushDuration > 0)
      Duration = ab->commonAdCtg->constants->xpRushDuration * 60;
  if (!Btn_Skill) Btn_Skill = node()->Find("Btn_Skill");
  if (Btn_Skill)
    if (auto* b = Btn_Skill->GetComponent<engine::Button>()) {
      engine::Ref<UIBtnXPSkill> self(this);
      b->onClick.AddListener([self] {
        if (self) self->OnClick();
      });
    }
  if (TextSkill) TextSkill->node()->SetActive(false);
  SaveSystem* s = Save();
  const int64_t saved = s ? s->LoadLong(kSavedKey, 0) : 0;
  if (saved <= 0) return;
  const int64_t now = Now();
  // With a Duration of 1800, a start saved at 1000 and now at 1600, 1200 seconds are left and mEnd
  // becomes 2800.
  int64_t left = Duration + saved - now;
  if (now < saved) {
    engine::Log::Warn("XP rush: the clock is {} s before the saved start; the rush lasts at most {} s", saved - now,
                      Duration);
    left = Duration;
  }
  if (left > 0) {
    mEnd = now + std::min<int64_t>(left, Duration);
    // The save already holds this start, so false keeps it from being written again.
    ADEndFunc(false);
  }
}

void UIBtnXPSkill::OnClick() {
  if (isSkillActive) return;
  if (AudioHelper* a = Audio()) a->SoundPlay(FrameConstants::SoundName::BUTTON);
  if (!engine::Resources::HasTemplate(kOfferPath)) {
    engine::Log::Error("{}: no offer dialog", kOfferPath);
    return;
  }
  UIDialogADSkillBase::Param p;
  engine::Ref<UIBtnXPSkill> self(this);
  p.callfunc = [self](const std::any&) {
    if (!self) return;
    // Time counts from acceptance, while the display and the save follow one second later, so the
    // countdown opens about a second short of Duration.
    self->mEnd = self->Now() + self->Duration;
    ExtendUtils::DoDelayCallBack(self.get(), 1.f, [self] {
      if (self) self->ADEndFunc(true);
    });
  };
  OpenDialog(kOfferPath, p);
}

void UIBtnXPSkill::ADEndFunc(bool isSave) {
  if (TextSkill) TextSkill->node()->SetActive(true);
  if (isSave)
    if (SaveSystem* s = Save()) s->Save(kSavedKey, static_cast<int64_t>(mEnd - Duration));
  if (Btn_Skill) {
    if (auto* b = Btn_Skill->GetComponent<engine::Button>()) b->SetInteractable(false);
    Btn_Skill->SetActive(false);
  }
  isSkillActive = true;
  // No remaining time equals -1, so the next Update with time left writes the text.
  mShown = -1;
  SetUpdateResting(false);
}

void UIBtnXPSkill::SkillEndFunc() {
  if (Btn_Skill) {
    Btn_Skill->SetActive(true);
    if (auto* b = Btn_Skill->GetComponent<engine::Button>()) b->SetInteractable(true);
  }
  if (TextSkill) TextSkill->node()->SetActive(false);
  isSkillActive = false;
}

int64_t UIBtnXPSkill::Remaining() const { return isSkillActive ? std::max<int64_t>(0, mEnd - Now()) : 0; }

void UIBtnXPSkill::Update(float) {
  // Without a running rush there is nothing to count down: it rests out of
  // the updates until ADEndFunc starts one.
  if (!isSkillActive) {
    SetUpdateResting(true);
    return;
  }
  const int64_t left = Remaining();
  if (left <= 0) {
    SkillEndFunc();
    return;
  }
  if (left != mShown && TextSkill) {
    mShown = left;
    char buf[32];
    std::snprintf(buf, sizeof buf, "x2 %02lld:%02lld", static_cast<long long>(left / 60),
                  static_cast<long long>(left % 60));
    TextSkill->SetText(buf);
  }
}
