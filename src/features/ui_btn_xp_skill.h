#pragma once
// The XP rush button beside the experience bar. Its offer dialog (an ad, or
// free by the A/B record) starts a rush of `Duration` seconds of wall-clock
// time (the A/B constant xpRushDuration, in minutes) during which every paid
// spin gives double experience. The start is saved as "SkillXPTime" (Unix
// seconds), so a rush survives restarts; a clock set back before the saved
// start is logged and the rush lasts at most its full duration from now.
#include <cstdint>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "features/save_keys.h"

namespace engine {
class Text;
}

class UIBtnXPSkill : public FBehaviour, public core::Service<UIBtnXPSkill> {
 public:
  // Updated every 1/60 s even inside long frames: it ends the skill when its time is up.
  UIBtnXPSkill() { updateEverySixtieth_ = true; }
  static constexpr const char* kOfferPath = "DialogAD/UIDialogADXPSkill";
  static constexpr const char* kSavedKey = SaveKeys::SkillXPTime;

  engine::Node* Btn_Skill = nullptr;
  engine::Text* TextSkill = nullptr;
  int Duration = 1800;
  bool isSkillActive = false;

  void Start() override;
  void Update(float dt) override;
  void OnClick();
  bool IsSkillActive() const { return isSkillActive; }
  void ADEndFunc(bool isSave);
  void SkillEndFunc();
  // Seconds left of the running rush (0 when idle).
  int64_t Remaining() const;

 private:
  int64_t Now() const;
  int64_t mEnd = 0;
  int64_t mShown = -1;
};
