/*
 * Receives the SDK's text messages and turns them into callbacks run on the game's update. Callers
 * register under a number or a fixed name; SDKCallBack finds the entry and queues a copy with the
 * payload, and Update runs the queue from the front, one entry per call. The queue and its atomic
 * length change together under queueLock_. A separate path handles readiness: it preloads ads,
 * saves the audit status, merges the A/B config and then announces the result.
 */
#include "platform/sdk_gaming.h"

#include <ctime>

#include "analytics/report.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/platform_util.h"
#include "platform/save_keys.h"
#include "platform/sdk_message.h"
#include "platform/test_presenter.h"

// One receiver per world: the slot lives in the world it was made in.
SDKGaming* SDKGaming::instance() { return core::ServiceSlot<SDKGaming>::ptr; }

SDKGaming::~SDKGaming() {
  // Uses the object's own world, which need not be the current one during destruction. The
  // comparison keeps a dying duplicate from clearing the slot of the object that stays.
  SDKGaming*& slot = core::ServiceSlotIn<SDKGaming>(world());
  if (slot == this) slot = nullptr;
}

void SDKGaming::OnCreated() {
  SDKGaming*& slot = core::ServiceSlotIn<SDKGaming>(world());
  if (slot && slot != this) {
    // Set before the destroy request so that Update does nothing if it still runs on this copy.
    // The early return also keeps the saved start time of the first object.
    duplicate_ = true;
    world()->Destroy(node());
    return;
  }
  slot = this;
  world()->DontDestroyOnLoad(node());
  WriteLocalTime(DirectKeys::sdk_game_start_time);
}

void SDKGaming::WriteLocalTime(const char* key) {
  std::tm t = Utils::LocalNow();
  // The format yields 19 characters for a four-digit year, plus the terminator, so 32 bytes are
  // enough.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  SaveSystem::Store().SetString(key, text);
}

void SDKGaming::OnApplicationPause(bool pauseStatus) {
  engine::Log::Info("the app pause status:{}", pauseStatus);
  if (pauseStatus) WriteLocalTime(DirectKeys::sdk_game_pause_time);
}

std::string SDKGaming::bindCallBack(const std::string& /*callbackName*/, Callback callback) {
  // Incremented before use, so the first id is "1". Ids share callbackDic with the pre-bound
  // names; a pre-bound name must therefore not be a plain number.
  ++callIdentifier;
  std::string id = std::to_string(callIdentifier);
  callbackDic[id] = std::move(callback);
  return id;
}

std::string SDKGaming::preBindCallBack(const std::string& callbackName, Callback callback) {
  callbackDic.try_emplace(callbackName, std::move(callback));
  return callbackName;
}

std::pair<std::string, std::string> SDKGaming::SplitMessage(std::string_view message) {
  return SplitSdkMessage(message);
}

bool SDKGaming::SDKCallBack(const std::string& message) {
  engine::Log::Info("Sdk回调={}", message);
  auto [key, payload] = SplitMessage(message);
  auto it = callbackDic.find(key);
  // A callback bound as null counts as not bound, so an empty std::function never reaches the
  // queue.
  if (it == callbackDic.end() || !it->second) {
    engine::Log::Error("not find call-> {}", key);
    return false;
  }
  std::lock_guard lock(queueLock_);
  // The callback is copied and its binding stays, so one id can answer repeatedly: "3|loadShow"
  // and then "3|close" both reach the callback bound as "3".
  callBackQueue.push_back({it->second, std::move(payload)});
  queued_.store(callBackQueue.size(), std::memory_order_release);
  return true;
}

size_t SDKGaming::pendingCount() const {
  std::lock_guard lock(queueLock_);
  return callBackQueue.size();
}

void SDKGaming::Update(float /*dt*/) {
  // Pairs with the release stores made under the lock; the queue is still checked again once the
  // lock is held.
  if (duplicate_ || queued_.load(std::memory_order_acquire) == 0) return;
  Pending next;
  {
    std::lock_guard lock(queueLock_);
    if (callBackQueue.empty()) return;
    // The entry leaves the queue before it runs, so a callback that throws is not tried again.
    next = std::move(callBackQueue.front());
    callBackQueue.pop_front();
    queued_.store(callBackQueue.size(), std::memory_order_release);
  }
  // Run outside the lock: a callback may call the SDK, which may answer at once.
  const std::string what = "SDK callback for payload '" + next.payload + "'";
  engine::Guarded(what, node(), [&next] { next.callback(next.payload); });
}

void SDKGaming::OnSdkCallBack(const std::string& value) {
  // Needs the exact text; other values are ignored without a log.
  if (value != "Init|Success") return;
  RunReadiness();
}

void SDKGaming::RunReadiness() {
  engine::Log::Info("初始化成功后开始执行预加载广告");
  ADConstants::AdModel::PreLoadAd(ADConstants::AdType::sdk_reward_ad);
  ADConstants::AdModel::PreLoadAd(ADConstants::AdType::sdk_inter_ad);

  TestPresenter* test = Test();
  // Saves the audit status before the config is read, so it is stored even if the steps below stop
  // early.
  if (test) test->initAudit(false);
  else engine::Log::Error("SDK ready: no audit-status holder in this scene");

  std::string text = PlatformUtil::GetInstance()->GetAbConfig();
  // Without config text the run ends here: no merge and no EV_AUDIT.
  if (text.empty()) {
    engine::Log::Info("读取配置为空");
    return;
  }
  try {
    ABPresenter* ab = Ab();
    if (!ab) throw std::runtime_error("no A/B presenter in this scene");
    std::optional<AbCtlCtg> record = ABPresenter::ParseAbCtlCtg(text);
    // If the text yields no record, the presenter's current values are merged instead.
    AbCtlCtg online = record ? *record : ab->abCtlCtg;
    engine::Log::Info("读取配置成功");
    ab->SetOnLineAbCtlCtg(online);
    // The status is queried and saved again after the merge, so the value announced below is
    // fresh. Without a holder it counts as review mode, as in TestPresenter::isAudit.
    if (test) test->initAudit(false);
    bool audit = test ? test->isAudit() : true;
    Report::auditSwitchCallBack(audit);
    pushEv(EventName::EV_AUDIT);
  } catch (const std::exception& e) {
    engine::Log::Error("读取配置失败=>{}", e.what());
    engine::Log::Error("{}", text);
  }
}
