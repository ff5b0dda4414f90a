/*
 * Plays the platform SDK on game time. Most calls only queue something, a Message in outbox_ or an
 * Ad in ads_, and the repeating timer that Attach starts runs Tick, which hands over what is due
 * through sink_: messages first, then ad events. time_ decides when an entry is due, and ticks_
 * keeps an answer from going out in the tick that asked for it. StepAd moves an ad through its
 * event list and opens and closes its overlay on the way. Queued entries wait until a world is
 * attached.
 */
#include "sdk/simulated_sdk.h"

#include <ctime>

#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"

namespace {
// These events wait until the ad has run its full time; other names go out as soon as their turn
// comes.
bool IsEndEvent(const std::string& e) { return e == "playFinish" || e == "rewardFinish" || e == "close"; }
bool IsShowEvent(const std::string& e) { return e == "loadShow" || e == "extraAdShow"; }

std::string IsoTime(int64_t millis) {
  std::time_t secs = static_cast<std::time_t>(millis / 1000);
  std::tm t{};
  gmtime_r(&secs, &t);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &t);
  char out[48];
  // strftime has no fractions of a second, so the milliseconds are added by hand: 1500 gives
  // "1970-01-01T00:00:01.500Z".
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(millis % 1000));
  return out;
}
}  // namespace

SimulatedSdk::SimulatedSdk(SdkConfig config, std::filesystem::path eventsFile)
    : config_(std::move(config)), eventsFile_(std::move(eventsFile)) {
  if (!eventsFile_.empty()) {
    std::error_code ec;
    // The error code is ignored because a directory that could not be made shows up as a failed
    // open just below.
    if (eventsFile_.has_parent_path()) std::filesystem::create_directories(eventsFile_.parent_path(), ec);
    events_.open(eventsFile_, std::ios::app | std::ios::binary);
    if (!events_) engine::Log::Error("simulated SDK: cannot write the events file {}", eventsFile_.string());
  }
}

// The timer and overlay callbacks hold only a weak reference to this flag and check it before
// touching `this`, so one that runs after the SDK is gone does nothing.
SimulatedSdk::~SimulatedSdk() { *alive_ = false; }

void SimulatedSdk::Attach(engine::World& world) {
  // Cancels the timer of an earlier world first; otherwise two timers would both advance time_.
  Detach();
  world_ = &world;
  time_ = 0;
  std::weak_ptr<bool> alive = alive_;
  // The SDK's own frame: every frame, and every 1/60 s of game time inside
  // a longer one, so a long frame hands messages and ad events over at the
  // same game times as 1/60 s frames do.
  lastTime_ = world.time();
  timer_ = world.scheduler().Repeat(0, 0, 0, [this, alive, w = &world] {
    auto a = alive.lock();
    if (!a || !*a) return;
    const double now = w->time();
    Tick(now - lastTime_);
    lastTime_ = now;
  });
  // Delays count from the time_ just reset to 0. The test is whether a time is set, so a delay of
  // 0 still sends, while null sends nothing.
  if (config_.ready_after) Send(*config_.ready_after, "Init|Success", true);
  if (config_.attribution.after) Send(*config_.attribution.after, "refreshAuditStatus|" + config_.attribution.result);
}

void SimulatedSdk::Detach() {
  if (world_ && timer_) world_->scheduler().Cancel(timer_);
  // Must come before world_ is cleared, because HideOverlay takes the ad off the screen only while
  // world_ is set.
  for (auto& ad : ads_) HideOverlay(*ad);
  world_ = nullptr;
  timer_ = 0;
}

void SimulatedSdk::Send(double delay, std::string text, bool readiness) {
  outbox_.push_back({time_ + delay, ticks_, readiness, std::move(text)});
}

void SimulatedSdk::Deliver(const Message& m) {
  if (!sink_) {
    engine::Log::Warn("simulated SDK: no receiver for '{}'; message dropped", m.text);
    return;
  }
  if (m.readiness) sink_->OnSdkCallBack(m.text);
  else sink_->SDKCallBack(m.text);
}

void SimulatedSdk::Tick(double dt) {
  ++ticks_;
  time_ += dt;
  if (outbox_.empty() && ads_.empty()) return;  // most frames: nothing to hand over
  // Messages go out in the order they were made, never in the frame of the call.
  std::vector<Message> due;
  for (auto it = outbox_.begin(); it != outbox_.end();) {
    // The small tolerance absorbs rounding in the summed frame times, since sixty steps of 1/60
    // may end just under 1. A message made during tick 5 waits for tick 6 even with no delay.
    if (it->tick < ticks_ && it->at <= time_ + 1e-9) {
      due.push_back(std::move(*it));
      it = outbox_.erase(it);
    } else {
      ++it;
    }
  }
  // Delivery waits until the scan is over, because a receiver may call back into the SDK and add
  // to outbox_, which would invalidate the iterator.
  for (const Message& m : due) Deliver(m);

  // Uses an index because an ad event can make the game call playAd, which grows ads_. The Ad
  // objects are held by pointer, so the reference stays valid when the vector moves.
  for (size_t i = 0; i < ads_.size();) {
    Ad& ad = *ads_[i];
    StepAd(ad);
    bool overlayUp = ad.overlay && ad.overlay->shown();
    // An ad whose events are all sent stays listed while its overlay is up, so the close button
    // can still find it.
    if (ad.next >= ad.events.size() && !overlayUp) ads_.erase(ads_.begin() + static_cast<long>(i));
    else ++i;
  }
}

void SimulatedSdk::StepAd(Ad& ad) {
  if (ad.overlay) UpdateOverlay(ad);
  // At most one event leaves per tick. With a start at 10 and 3 seconds, loadShow goes out at 10
  // and playFinish at 13; close follows a tick later without an overlay, or after the player's tap
  // with one.
  if (ad.tick >= ticks_ || time_ + 1e-9 < ad.start || ad.next >= ad.events.size()) return;
  const std::string& e = ad.events[ad.next];
  bool over = time_ + 1e-9 >= ad.start + ad.seconds;
  if (IsEndEvent(e) && !over) return;
  if (e == "close" && ad.overlay && ad.overlay->shown() && !ad.closeRequested) return;  // the player closes it
  ++ad.next;
  if (IsShowEvent(e)) {
    ad.shown = true;
    if (overlay_ && world_ && !ad.overlay) ShowOverlay(ad);
  }
  // The overlay goes before the game hears of the close, so whatever the game does in response is
  // not covered by the ad.
  if (e == "close") HideOverlay(ad);
  if (sink_) sink_->SDKCallBack(ad.callId + "|" + e);
  else engine::Log::Warn("simulated SDK: no receiver for ad event '{}'", e);
}

void SimulatedSdk::playAd(const std::string& placement, const std::string& adType, const std::string& /*bannerType*/,
                          const std::string& callId) {
  auto ad = std::make_unique<Ad>();
  ad->callId = callId;
  ad->placement = placement;
  ad->start = time_ + kLoadSeconds;
  ad->tick = ticks_;
  const SdkConfig::AdBehaviour* b = nullptr;
  if (adType == "sdk_reward_ad") b = &config_.reward_ad;
  else if (adType == "sdk_inter_ad") b = &config_.inter_ad;
  if (b && b->fill) {
    ad->events = b->events;
    ad->seconds = b->seconds;
  } else {
    // An unknown ad type ends here just like an ad without fill: one loadFail after the loading
    // time.
    ad->events = {"loadFail"};
  }
  engine::Log::Info("simulated SDK: ad '{}' ({}) requested as call {}", placement, adType, callId);
  ads_.push_back(std::move(ad));
}

void SimulatedSdk::preLoadAd(const std::string& adType) {
  engine::Log::Info("simulated SDK: preload {}", adType);
  if (config_.preload.after) Send(*config_.preload.after, "preLoadAd|" + config_.preload.result);
}

void SimulatedSdk::reportEvent(const std::string& eventName, const std::string& paramsJson, const std::string& callId) {
  nlohmann::json params = nlohmann::json::parse(paramsJson, nullptr, false);
  // Parameters that are not valid JSON are logged as a plain string instead of being lost.
  if (params.is_discarded()) params = paramsJson;
  AppendEvent(eventName, params);
  Send(0, callId + "|" + config_.report_answer);
}

void SimulatedSdk::reportEventCB(const std::string& eventType, const std::string& eventNum, const std::string& callId) {
  AppendEvent("attribution", {{"type", eventType}, {"number", eventNum}});
  Send(0, callId + "|" + config_.report_answer);
}

void SimulatedSdk::reportUserProfile(const std::string& /*profileJson*/, const std::string& callId) {
  Send(0, callId + "|" + config_.report_answer);
}

void SimulatedSdk::openGP() {
  if (sink_) sink_->OpenURL(kStoreUrl);
  else engine::Log::Warn("simulated SDK: no browser for the store page");
}

void SimulatedSdk::AppendEvent(const std::string& name, const nlohmann::json& params) {
  if (!events_) return;
  int64_t millis = world_ ? world_->clock().UnixMillis() : 0;
  nlohmann::json line = {{"time", IsoTime(millis)}, {"name", name}, {"params", params}};
  events_ << line.dump() << '\n';
  events_.flush();
  ++eventsWritten_;
}

// ---------------------------------------------------------------- overlay

void SimulatedSdk::ShowOverlay(Ad& ad) {
  std::weak_ptr<bool> alive = alive_;
  Ad* raw = &ad;
  ad.overlay = overlay_->Show(*world_, ad.placement, [this, alive, raw] {
    auto a = alive.lock();
    if (!a || !*a) return;
    // `raw` is only compared until it is found in ads_, since the ad may already have been erased
    // when the tap arrives.
    for (auto& other : ads_) {
      if (other.get() != raw) continue;
      raw->closeRequested = true;
      bool closeComing = false;
      for (size_t i = raw->next; i < raw->events.size(); ++i) closeComing |= raw->events[i] == "close";
      // With a close event still to come, StepAd sends it and hides the overlay. Without one
      // nothing else would remove the ad, so it is hidden here.
      if (!closeComing) HideOverlay(*raw);
    }
  });
  UpdateOverlay(ad);
}

void SimulatedSdk::UpdateOverlay(Ad& ad) {
  if (!ad.overlay || !ad.overlay->shown()) return;
  double left = ad.start + ad.seconds - time_;
  // Rounds up, so 2.4 seconds left shows 3 and exactly 2 shows 2.
  ad.overlay->SetSecondsLeft(left > 0 ? static_cast<int>(left + 0.999) : 0);
}

void SimulatedSdk::HideOverlay(Ad& ad) {
  if (ad.overlay && world_) ad.overlay->Hide();
  ad.overlay.reset();
}
