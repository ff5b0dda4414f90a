#pragma once
// The incoming half of the platform bridge: the one engine object that
// receives the SDK's text messages and runs the callback registered for each,
// one message per frame, on the main loop.
//   SDKCallBack("<key>|<payload>")  key = a call id from bindCallBack, or a
//                                   pre-bound name ("refreshAuditStatus", "preLoadAd")
//   OnSdkCallBack("Init|Success")   readiness: preloads, audit status, A/B merge
// Every frame it delivers at most one queued message. A callback that throws
// loses only its own message (logged under the frame's exception policy).
// The object survives scene loads; a second copy destroys itself.
#include <deque>
#include <functional>
#include <map>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/fbehaviour.h"

class SDKGaming : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: its queue hands one callback over per frame.
  SDKGaming() { updateEverySixtieth_ = true; }
  using Callback = std::function<void(const std::string&)>;

  ~SDKGaming() override;

  static SDKGaming* instance();

  // Registers `callback` under a new call id ("1", "2", ...) and returns it.
  std::string bindCallBack(const std::string& callbackName, Callback callback);
  // Registers `callback` under `callbackName` unless that name is taken (the
  // first registration wins); returns the name.
  std::string preBindCallBack(const std::string& callbackName, Callback callback);

  // Queues the callback bound to the message's key; false (and a log) when
  // the key names no bound callback, so the message is dropped.
  bool SDKCallBack(const std::string& message);
  void OnSdkCallBack(const std::string& value);

  // Key and payload of a keyed message: the payload joins parts 2..4 with
  // "|"; later parts are dropped.
  static std::pair<std::string, std::string> SplitMessage(std::string_view message);

  // The host calls this when the application is paused or resumed.
  void OnApplicationPause(bool pauseStatus);

  size_t pendingCount() const;
  int lastCallId() const { return callIdentifier; }

  void OnCreated() override;
  void Update(float dt) override;

 private:
  struct Pending {
    Callback callback;
    std::string payload;
  };
  void RunReadiness();
  void WriteLocalTime(const char* key);

  std::map<std::string, Callback> callbackDic;
  std::deque<Pending> callBackQueue;
  mutable std::mutex queueLock_;
  // The queue's length, kept under the lock; read without it so the 1/60 s
  // update takes the lock only when a callback waits.
  std::atomic<size_t> queued_{0};
  int callIdentifier = 0;
  bool duplicate_ = false;
};
