#pragma once
// The ad facade every feature calls with an ad tag: it plays rewarded ads
// (with the loading dialog) and interstitials (when their A/B control allows)
// through the bridge, runs the SDK's answers as handlers on the main loop -
// at most one rewarded and one interstitial handler per frame - counts the
// views in "AdRewardPlayTimes" and reports the ad funnel.
#include <functional>
#include <memory>
#include <string>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/scheduler.h"
#include "platform/ad_constants.h"

class ABCtl;

class ADPresenter : public FBehaviour, public core::Service<ADPresenter> {
 public:
  // Updated every 1/60 s even inside long frames: its queues hand one ad result over per frame.
  ADPresenter() { updateEverySixtieth_ = true; }
  // Receives "success" when the ad was closed, "error" when none could be
  // shown (rewarded ads, and only when an error callback was given).
  using ResultCallback = std::function<void(const std::string&)>;
  using Action = std::function<void()>;

  static constexpr float kLoadDialogTimeout = 10.f;

  int reportREQ = 0;
  int reportSUCCESS = 0;
  int reportFINISH = 0;
  std::shared_ptr<ADConstants::ActionQueue> rewardAction = std::make_shared<ADConstants::ActionQueue>();
  std::shared_ptr<ADConstants::ActionQueue> intersAction = std::make_shared<ADConstants::ActionQueue>();

  // `adReq` runs at once, `adSuccess` when the ad is on screen. `errorCallback`
  // is never run: its presence asks for the "error" answer on "loadFail".
  void PlayReward(const std::string& adTag, ResultCallback callback = {}, Action adReq = {}, Action adSuccess = {},
                  Action errorCallback = {});
  // Plays an interstitial when `ab` allows it (a common control when absent);
  // true when a play was requested.
  bool PlayInters(const std::string& adTag, ResultCallback callback = {}, Action adReq = {}, Action adSuccess = {},
                  std::shared_ptr<ABCtl> ab = nullptr);
  // Plays an interstitial without asking the control.
  void PlayInterAd(const std::string& adTag, ResultCallback callback = {}, Action adReq = {}, Action adSuccess = {},
                   std::shared_ptr<ABCtl> ab = nullptr);
  // Closes every open loading dialog ("EV_CLOSE_LOAD").
  void CloseLoadDialog();

  void Update(float dt) override;

 private:
  void OpenLoadDialog();
  void CancelLoadClose();
  void LogCounts();
  engine::Scheduler::Handle loadClose_ = 0;
};

// The interstitial on entering the main game (skipped in review mode).
class MainGameInterAD : public FBehaviour {
 public:
  void Start() override;
};
