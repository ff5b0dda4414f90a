#pragma once
// The tutorial: a finger pointer and a full-screen dimmer on an overlay
// canvas above the main screen. A new player is guided first to the spin
// button (compulsory: only it can be pressed), then, by the total spin count,
// to the split-egg button after the first spin and to the more-egg button
// after the fourth (their offers are free then). "GuideStep" saves the
// progress (0/1 before the spin step, 2 after it, 3 after the piggy-bank
// step), so quitting mid-tutorial resumes at the same step; the overlay is
// created at every start while "GuideStep" is at most MaxStep.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/math.h"

namespace engine {
class Button;
}

class Guide : public FBehaviour, public core::Service<Guide> {
 public:
  static constexpr int MaxStep = 3;
  int CurStep = 0;
  int HasDoneTotalStep = 0;

  engine::Node* bg = nullptr;      // the dimmer
  engine::Node* finger = nullptr;  // the pointer template
  // The skill buttons (null when the screen has none).
  engine::Node* splitEggButton = nullptr;
  engine::Node* moreEggButton = nullptr;
  engine::Node* bankButton = nullptr;

  void OnCreated() override;
  void Start() override;

  void CheckGuideStep();
  void NextGuide(int step);
  void OnGuide_1();
  void OnGuide_2();
  void OnGuideEggSplit();
  void OnGuideMoreEgg();
  void GuideFinish();
  void CleanGuide();
  // The skill steps by the saved total spin count (game start and the end of
  // every settlement).
  void GuideSkill();

  void GuideAButton(engine::Node* btn, std::function<void()> callfunc, engine::Vec2 scale, float rotation);
  void GuideAButtonOptionally(engine::Node* btn, std::function<void()> callfunc, float scale, bool isCompulsion);
  void GuideAButtonHide(engine::Node* btn, std::function<void()> callfunc);

  bool IsDimmed() const;
  // Shows or hides the dimmer; the spin frame stays above it only when the
  // spin button is the one guided.
  void SetDimmer(bool on, bool spinFrameAbove = false);

 private:
  struct Raised {
    bool overrideSorting = false;
    int sortingOrder = 0;
  };
  void Raise(engine::Node* btn);
  void Lower(engine::Node* btn);
  // A one-shot click handler, recorded so the clean-up can detach it.
  void Attach(engine::Node* btn, std::function<void()> fn);
  void Detach(engine::Node* btn);
  void CheckIsNeedClean();

  engine::Node* spinFrame = nullptr;
  bool mSpinFrameLowered = false;
  Raised mSpinFrameSorting;
  std::set<engine::Node*> hasGenerateFingerList;
  std::vector<engine::Node*> mFingerList;
  std::map<engine::Node*, Raised> mAddCanvasList;
  std::map<engine::Node*, int> mAttachList;
};
