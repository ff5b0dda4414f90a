/*
 * Animates the experience bar after a gain. AddExperience compares the experience with what the
 * level needs and either slides the bar to it or chains a level-up: fill, run endFunc, play the
 * animation, show the next level, slide to the remainder. mSeq numbers the calls, and the later
 * steps of a chain stop once a newer call has begun.
 */
#include "features/experience_control.h"

#include <cmath>
#include <string>

#include "core/extend_utils.h"
#include "engine/tween.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"

void ExperienceControl::OnCreated() {
  if (!Fill)
    if (engine::Node* n = node()->Find("Fill")) Fill = n->GetComponent<engine::Image>();
  if (!LevelText)
    if (engine::Node* n = node()->Find("Text")) LevelText = n->GetComponent<engine::Text>();
  if (!ArmatureLevelup) ArmatureLevelup = node()->Find("ArmatureLevelup");
  if (!TextSkill) TextSkill = node()->Find("TextSkill");
  if (ArmatureLevelup) ArmatureLevelup->SetActive(false);
}

void ExperienceControl::setValue(float v) {
  // Clamped to the current maximum, so mMax has to be set before the value.
  mValue = std::max(0.f, std::min(v, mMax));
  if (Fill) Fill->fillAmount = mMax > 0 ? mValue / mMax : 0;
}

void ExperienceControl::SetLevelText(int level) {
  if (LevelText) LevelText->SetText(std::to_string(level));
}

void ExperienceControl::TweenTo(float to, float seconds, std::function<void()> done) {
  // Two tweens on this node would both write the value, so the running one is ended first.
  world()->tweens().KillTarget(node());
  engine::Ref<ExperienceControl> self(this);
  world()->tweens()
      .Value(node(), mValue, to, seconds, [self](float v) {
        if (self) self->setValue(v);
      })
      .OnComplete([done = std::move(done)] {
        if (done) done();
      });
}

void ExperienceControl::AddExperience(float curexe, int level, std::function<void()> endFunc) {
  const uint64_t seq = ++mSeq;
  const float need = needOf ? needOf(level) : 1;
  // Keeps the maximum above zero when the tables give no usable need.
  mMax = need > 0 ? need : 1;
  const bool rush = isXpRushActive && isXpRushActive();
  if (curexe < need) {
    SetLevelText(level);
    TweenTo(curexe, 1, nullptr);
    return;
  }
  // A level-up: fill the bar, then show the next level and what is left.
  if (rush && TextSkill) TextSkill->SetActive(false);
  engine::Ref<ExperienceControl> self(this);
  TweenTo(mMax, 1, [self, seq, endFunc, curexe, need, level, rush] {
    if (!self || self->mSeq != seq) return;
    if (endFunc) endFunc();
    if (self->ArmatureLevelup) {
      self->ArmatureLevelup->SetActive(true);
      if (auto* a = self->ArmatureLevelup->GetComponent<engine::Animator>()) a->Play("levelup");
    }
    const float next = self->needOf ? self->needOf(level + 1) : need;
    self->mMax = next > 0 ? next : 1;
    self->setValue(need);
    // The delay is not part of the tween, so killing the tween does not stop it; the number check
    // inside does.
    ExtendUtils::DoDelayCallBack(self.get(), self->LevelupTime + 1, [self, seq, curexe, need, level, rush] {
      if (!self || self->mSeq != seq) return;
      self->SetLevelText(level + 1);
      if (self->ArmatureLevelup) self->ArmatureLevelup->SetActive(false);
      // What is left after the level: 130 with a need of 100 slides the bar to 30.
      self->TweenTo(std::fmod(curexe, need), 1, nullptr);
      // Uses the state captured at the start, so the text returns only if this chain hid it, even
      // if the rush has ended since.
      if (rush && self->TextSkill) self->TextSkill->SetActive(true);
    });
  });
}
