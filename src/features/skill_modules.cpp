/*
 * Takes two skills from offer to expiry. A claimed offer pushes an event, the module's own
 * listener activates the skill, and the idle art returns shortly after it ends. The first skill
 * counts its uses itself, while the second reaches its charges through callbacks and stays active
 * until UnActiatedSkill is called.
 */
#include "features/skill_modules.h"

#include <string>

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/save_system.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/text.h"
#include "features/ui_dialog_ad_skill.h"

void SkillModuleBase::ShowActive(int left, int total) {
  if (skillNomal) skillNomal->SetActive(false);
  if (skillOn) skillOn->SetActive(true);
  if (skillTimes) skillTimes->SetText(std::to_string(left) + "/" + std::to_string(total));
}

void SkillModuleBase::ShowIdleSoon() {
  engine::Ref<SkillModuleBase> self(this);
  ExtendUtils::DoDelayCallBack(this, 0.5f, [self] {
    // The half-second delay leaves the last count readable. A skill activated again meanwhile must
    // keep its active art, hence the second look at mActive.
    if (!self || self->mActive) return;
    if (self->skillNomal) self->skillNomal->SetActive(true);
    if (self->skillOn) self->skillOn->SetActive(false);
    if (self->skillTimes) self->skillTimes->SetText("");
  });
}

namespace {
// Opens a skill offer whose accept pushes `event`.
void OpenOffer(FBehaviour& owner, const char* path, std::string_view event, std::function<void()> onClosed) {
  if (!engine::Resources::HasTemplate(path)) {
    engine::Log::Error("{}: no offer dialog", path);
    return;
  }
  UIDialogADSkillBase::Param p;
  // The lambda keeps only a view of the name, so `event` must refer to text that outlives the
  // dialog.
  p.callfunc = [event](const std::any&) {
    if (EventMgr* bus = EventMgr::ins()) bus->pushEvent(event);
  };
  p.closedfunc = std::move(onClosed);
  owner.OpenDialog(path, p);
}
}  // namespace

// ---------------------------------------------------------------- more eggs

void SkillMoreEggModule::OnCreated() {
  onEv(EventName::EV_SKILL_ACTIVATE_MORE_EGG, [this](const std::any&) { ActivateSkill(); });
  onEv(EventName::EV_CALC_RESULT_END, [this](const std::any&) { ExcuteSkill(); });
}

void SkillMoreEggModule::ActivateSkill() {
  mActive = true;
  if (setActivated) setActivated(true);
  // Starting from 0 gives a full three settlements even when the skill is activated while still
  // running.
  timeCounter = 0;
  ShowActive(3, 3);
}

void SkillMoreEggModule::ExcuteSkill() {
  if (!mActive) return;
  SaveSystem* s = Save();
  // Settlements before the fifth spin return here without using up a turn.
  if (!s || s->LoadInt(SaveKeys::TotalSpinNum, 0) < 5) return;
  // Shows what is left after this settlement: timeCounter 0, 1, 2 gives "2/3", "1/3", "0/3", and
  // the third one ends the skill.
  ShowActive(2 - timeCounter, 3);
  timeCounter += 1;
  if (timeCounter > 2) {
    timeCounter = 0;
    EndSkill();
  }
}

void SkillMoreEggModule::EndSkill() {
  mActive = false;
  if (setActivated) setActivated(false);
  ShowIdleSoon();
}

void SkillMoreEggModule::Offer() {
  if (mActive) return;
  OpenOffer(*this, kOfferPath, EventName::EV_SKILL_ACTIVATE_MORE_EGG, onOfferClosed);
}

// ---------------------------------------------------------------- split eggs

void SkillSplitEggModule::OnCreated() {
  onEv(EventName::EV_SKILL_ACTIVATE_SPLIT_EGG, [this](const std::any&) { ActivateSkill(); });
}

void SkillSplitEggModule::ActivateSkill() {
  mActive = true;
  if (setActivated) setActivated(true);
  // Sets the count rather than adding to it, so unused charges do not carry over.
  if (setRemaining) setRemaining(kCharges);
  ShowActive(kCharges, kCharges);
}

void SkillSplitEggModule::UpdateSkillTimes() {
  // Without a `remaining` callback the label reads "0/5".
  const int left = remaining ? remaining() : 0;
  if (skillTimes) skillTimes->SetText(std::to_string(left) + "/" + std::to_string(kCharges));
}

// Leaves the charge count alone; only the flag and the display change.
void SkillSplitEggModule::UnActiatedSkill() {
  mActive = false;
  if (setActivated) setActivated(false);
  ShowIdleSoon();
}

void SkillSplitEggModule::Offer() {
  if (mActive) return;
  OpenOffer(*this, kOfferPath, EventName::EV_SKILL_ACTIVATE_SPLIT_EGG, onOfferClosed);
}
