#pragma once
// The loading scene, the first screen of the game. It sets the display
// settings, reports the app start, starts the SDK and shows a progress bar
// that runs to 100 over 20 s (T1). Once the audit status is settled
// ("EV_AUDIT" or attribution success) and an ad preload has finished, the bar
// instead completes within 1.2 s (T2). Either way "MainGame" loads at the end.
// It also shows the legal notice with its two links.
#include "core/fbehaviour.h"
#include "engine/tween.h"
#include "engine/ui/event_system.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

// Slides the child "progressIcon" between two anchors.
class IconDoMove : public engine::Component {
 public:
  engine::Node* StartPos = nullptr;
  engine::Node* EndPos = nullptr;
  // `fraction` 0..1 of the way from StartPos to EndPos.
  void DoMove(float fraction);

 private:
  engine::Node* icon_ = nullptr;
};

class LoadingScene : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: it decides when the main screen loads.
  LoadingScene() { updateEverySixtieth_ = true; }
  static constexpr float kWaitSeconds = 20.f;
  static constexpr float kFinishSeconds = 1.2f;
  static constexpr const char* kMainScene = "MainGame";

  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  IconDoMove* icon = nullptr;

  ~LoadingScene() override;
  static LoadingScene* current();

  void Start() override;
  void Update(float dt) override;

  bool auditReqSuccess() const { return auditReqSuccess_; }
  bool preAdDone() const { return mPreAdDone; }
  bool finishing() const { return twHasChangeDuration; }

  // The SDK's pre-bound answers.
  static void OnAuditAnswer(const std::string& payload);
  static void OnPreloadAnswer(const std::string& payload);

  // Builds the scene's layout and objects under `root`; the scene's services
  // (core, platform, the run-long objects) are added before it by the
  // scene's registration (screens/platform_services.cpp).
  static void Build(engine::World& world, engine::Node* root);

 private:
  void Progress(float value);
  void LoadMain();

  bool auditReqSuccess_ = false;
  bool mPreAdDone = false;
  bool twHasChangeDuration = false;
  engine::TweenHandle t1_, t2_;
};

// The legal notice: a click on a link opens the privacy policy ("privacy")
// or the user agreement (any other link).
class LoadingContract : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& e) override;
  // Opens the document of `linkId` (nothing for an empty id).
  static void OpenLink(const std::string& linkId);
};
