#pragma once
// The platform SDK as the game's outgoing bridge sees it: one method per SDK
// call. On a phone this is the SDK's Java helper class; on the desktop it is
// the simulated SDK (sdk/), injected by the executable or a test. The SDK
// answers later through the callback sink that the bridge registers
// (SetCallbackSink). Any method may throw; the bridge logs the failure and
// goes on with a neutral value.
#include <string>

#include "engine/product.h"

// What the SDK calls back: keyed answers ("<callId>|<text>"), readiness
// answers ("Init|Success"), and the desktop's browser for the store page.
// The platform bridge implements it; the SDK knows nothing else of the game.
class SdkCallbackSink {
 public:
  virtual ~SdkCallbackSink() = default;
  virtual void SDKCallBack(const std::string& message) = 0;
  virtual void OnSdkCallBack(const std::string& value) = 0;
  virtual bool OpenURL(const std::string& url) = 0;
};

class PlatformSdk {
 public:
  virtual ~PlatformSdk() = default;

  // Where answers go from now on (null: nowhere; answers are then dropped and
  // logged). The sink must outlive the SDK or be replaced before it goes.
  virtual void SetCallbackSink(SdkCallbackSink* sink) = 0;
  virtual SdkCallbackSink* callbackSink() const = 0;

  // Answers `callId` with one ad event per message ("<callId>|loadShow", ...).
  virtual void playAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
                      const std::string& callId) = 0;
  // Answers "preLoadAd|success" when a preload has finished.
  virtual void preLoadAd(const std::string& adType) = 0;
  // 0 = review mode, anything else = normal mode.
  virtual int getAuditStatus() = 0;
  virtual int refreshAuditStatus() = 0;
  // The online A/B control text (JSON), or empty.
  virtual std::string getAbConfig() = 0;
  // `paramsJson` is a JSON object of string pairs. Answers "<callId>|1" when
  // delivered, "<callId>|0" when not.
  virtual void reportEvent(const std::string& eventName, const std::string& paramsJson, const std::string& callId) = 0;
  virtual void reportEventCB(const std::string& eventType, const std::string& eventNum, const std::string& callId) = 0;
  virtual void reportUserProfile(const std::string& profileJson, const std::string& callId) = 0;
  // Opens the app's store page.
  virtual void openGP() = 0;
  virtual int getVersionCode() { return 0; }
  virtual std::string getApplicationName() { return engine::product::kName; }
};
