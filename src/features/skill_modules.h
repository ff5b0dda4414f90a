#pragma once
// The two egg skills of the main screen.
//
// More eggs (SkillMoreEggModule): while active, the result generation draws
// the egg count from the egg rows' boosted column. It counts down three
// settlements (from the fifth paid spin on) and ends. Not saved.
//
// Split eggs (SkillSplitEggModule): five charges held by the billboard; each
// landing egg copies its prize to its neighbours and spends one. Not saved.
//
// Each is offered from its button (Offer), by the slot controller's offer
// rotation and by the tutorial; the offer dialog's claim (an ad, or free
// during the first spins) pushes the skill's activation event. Offering an
// active skill does nothing.
#include <functional>

#include "core/fbehaviour.h"
#include "core/service.h"

namespace engine {
class Text;
}

class SkillModuleBase : public FBehaviour {
 public:
  engine::Node* skillBtn = nullptr;
  engine::Node* skillNomal = nullptr;  // the idle art
  engine::Node* skillOn = nullptr;     // the active art
  engine::Text* skillTimes = nullptr;  // "left/total"
  // Tells the slot controller's flag (Skill_1_activated / Skill_2_activated).
  std::function<void(bool)> setActivated;
  // The offer rotation hears that the offer dialog closed (ClearSpinTimes).
  std::function<void()> onOfferClosed;

  bool IsActive() const { return mActive; }
  virtual void Offer() = 0;

 protected:
  void ShowActive(int left, int total);
  void ShowIdleSoon();
  bool mActive = false;
};

class SkillMoreEggModule : public SkillModuleBase, public core::Service<SkillMoreEggModule> {
 public:
  static constexpr const char* kOfferPath = "DialogAD/UIDialogADMoreEggSkill";
  int timeCounter = 0;

  void OnCreated() override;
  virtual void ActivateSkill();
  virtual void ExcuteSkill();
  virtual void EndSkill();
  virtual bool CheckIfSkillCanBeExcuted() { return false; }
  void Offer() override;
};

class SkillSplitEggModule : public SkillModuleBase, public core::Service<SkillSplitEggModule> {
 public:
  static constexpr const char* kOfferPath = "DialogAD/UIDialogADMoreEggSpreadsSkill";
  static constexpr int kCharges = 5;
  // The billboard's charges.
  std::function<int()> remaining;
  std::function<void(int)> setRemaining;

  void OnCreated() override;
  virtual void ActivateSkill();
  void UpdateSkillTimes();
  void UnActiatedSkill();
  void Offer() override;
};
