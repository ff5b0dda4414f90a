#pragma once
// The simulated platform SDK: behaves like a device's SDK behind the game's
// bridge. It answers asynchronously, on later frames, through
// SDKGaming::OnSdkCallBack and SDKGaming::SDKCallBack, with the texts of the
// SDK contract; what it answers and when comes from an SdkConfig. Answers go
// to the callback sink the platform bridge registers.
//
// Time is the game time of the world it is attached to (it ticks every
// frame, and every 1/60 s inside a longer one), starting at Attach. Tracked
// events and attribution counters are appended, one JSON object per line ({"time", "name", "params"}), to the
// events file when one is given.
//
// A playing ad is shown through an AdOverlay when one is given (the window:
// a countdown, then a close button the player taps); without one (headless)
// the ad closes by itself after its time.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/ad_overlay.h"
#include "sdk/platform_sdk.h"
#include "sdk/sdk_config.h"

namespace engine {
class World;
}  // namespace engine

class SimulatedSdk : public PlatformSdk {
 public:
  // Seconds between a play request and the ad's first event (its "load").
  static constexpr double kLoadSeconds = 0.5;
  static constexpr const char* kStoreUrl = "https://play.google.com/store/apps/details?id=com.eggline.slots";

  explicit SimulatedSdk(SdkConfig config, std::filesystem::path eventsFile = {});
  ~SimulatedSdk() override;
  SimulatedSdk(const SimulatedSdk&) = delete;
  SimulatedSdk& operator=(const SimulatedSdk&) = delete;

  // Starts the SDK's clock in `world` (readiness and attribution count from here).
  void Attach(engine::World& world);
  void Detach();
  // How ads are drawn (null: not drawn; they close by themselves).
  void SetOverlay(std::shared_ptr<AdOverlay> overlay) { overlay_ = std::move(overlay); }

  // PlatformSdk
  void SetCallbackSink(SdkCallbackSink* sink) override { sink_ = sink; }
  SdkCallbackSink* callbackSink() const override { return sink_; }
  void playAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
              const std::string& callId) override;
  void preLoadAd(const std::string& adType) override;
  int getAuditStatus() override { return config_.audit_status; }
  int refreshAuditStatus() override { return config_.audit_status; }
  std::string getAbConfig() override { return config_.ab_config; }
  void reportEvent(const std::string& eventName, const std::string& paramsJson, const std::string& callId) override;
  void reportEventCB(const std::string& eventType, const std::string& eventNum, const std::string& callId) override;
  void reportUserProfile(const std::string& profileJson, const std::string& callId) override;
  void openGP() override;

  const SdkConfig& config() const { return config_; }
  double time() const { return time_; }
  // Ads playing or waiting for their events.
  size_t activeAds() const { return ads_.size(); }
  // Lines written to the events file in this run.
  int eventsWritten() const { return eventsWritten_; }

 private:
  struct Message {
    double at;
    uint64_t tick;   // the tick it was made in; it goes out in a later one
    bool readiness;  // OnSdkCallBack instead of SDKCallBack
    std::string text;
  };
  struct Ad {
    std::string callId;
    std::string placement;
    std::vector<std::string> events;
    double seconds = 0;
    double start = 0;  // when the first event may go
    uint64_t tick = 0;
    size_t next = 0;
    bool shown = false;
    bool closeRequested = false;
    std::unique_ptr<AdOverlayView> overlay;
  };

  void Tick(double dt);
  void Send(double at, std::string text, bool readiness = false);
  void Deliver(const Message& m);
  void StepAd(Ad& ad);
  void ShowOverlay(Ad& ad);
  void UpdateOverlay(Ad& ad);
  void HideOverlay(Ad& ad);
  void AppendEvent(const std::string& name, const nlohmann::json& params);

  SdkConfig config_;
  std::filesystem::path eventsFile_;
  std::ofstream events_;
  engine::World* world_ = nullptr;
  uint64_t timer_ = 0;  // the world scheduler's entry that ticks the SDK
  double lastTime_ = 0;
  uint64_t ticks_ = 0;
  double time_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<AdOverlay> overlay_;
  SdkCallbackSink* sink_ = nullptr;
  int eventsWritten_ = 0;
  std::vector<Message> outbox_;
  std::vector<std::unique_ptr<Ad>> ads_;
};
