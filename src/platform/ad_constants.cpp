/*
 * Sends ad requests to the platform layer and turns its answers into queued actions. Play's
 * callback does not run a handler itself; it moves the matching one into the ActionQueue, and
 * whoever dequeues it runs it.
 */
#include "platform/ad_constants.h"

#include <stdexcept>

#include "engine/log.h"
#include "platform/platform_util.h"

namespace ADConstants {

void ActionQueue::Enqueue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
  count_.store(actions_.size(), std::memory_order_release);
}

std::function<void()> ActionQueue::Dequeue() {
  // Skips the lock when the queue looks empty; the result is then an empty function, which the
  // caller must test before calling.
  if (count_.load(std::memory_order_acquire) == 0) return {};
  std::lock_guard lock(mutex_);
  // Another consumer may have taken the last action between the count check and the lock.
  if (actions_.empty()) return {};
  auto a = std::move(actions_.front());
  actions_.pop_front();
  count_.store(actions_.size(), std::memory_order_release);
  return a;
}

size_t ActionQueue::size() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

void AdModel::Play(const std::string& adPlacement, AdType adType, BannerType bannerType,
                   std::shared_ptr<AdHandlers> callbacks, std::weak_ptr<ActionQueue> callQueue) {
  engine::Log::Info("广告播放调用-> adPlacement = {}, adType = {}", adPlacement, Name(adType));
  PlatformUtil::GetInstance()->PlayAd(
      adPlacement, std::string(Name(adType)), std::string(Name(bannerType)),
      [callbacks, callQueue](const std::string& answer) {
        adCallbackType ev = ParseCallbackType(answer);
        // Only a weak reference is held, so an answer arriving after the queue is gone is dropped.
        auto queue = callQueue.lock();
        if (!callbacks || !queue) return;
        auto it = callbacks->find(ev);
        if (it == callbacks->end()) return;
        queue->Enqueue(std::move(it->second));
        // Erased once queued, so each handler is used at most once even if the same answer comes
        // again.
        callbacks->erase(it);
      });
}

void AdModel::PreLoadAd(AdType adType) { PlatformUtil::GetInstance()->PreLoadAd(std::string(Name(adType))); }
void AdModel::SDKInit() {
  PlatformUtil::GetInstance()->SDKInit([](const std::string&) {});
}
std::string AdModel::GetAbConig() { return PlatformUtil::GetInstance()->GetAbConfig(); }

}  // namespace ADConstants
