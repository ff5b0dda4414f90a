#include "platform/ad_constants.h"

#include <array>
#include <stdexcept>

#include "engine/log.h"
#include "platform/platform_util.h"

namespace ADConstants {
namespace {
constexpr std::array<std::string_view, 9> kCallbackNames = {
    "loadShow", "loadFail", "close", "click", "willShow", "willShowFail", "playFinish", "rewardFinish", "extraAdShow"};
}

std::string_view Name(AdType t) {
  switch (t) {
    case AdType::sdk_reward_ad: return "sdk_reward_ad";
    case AdType::sdk_inter_ad: return "sdk_inter_ad";
    case AdType::Banner: return "Banner";
    case AdType::Offerwall: return "Offerwall";
  }
  return "";
}

std::string_view Name(BannerType t) {
  switch (t) {
    case BannerType::size_32050: return "size_32050";
    case BannerType::size_32090: return "size_32090";
    case BannerType::size_30050: return "size_30050";
    case BannerType::size_smart: return "size_smart";
  }
  return "";
}

std::string_view Name(adCallbackType t) {
  auto i = static_cast<size_t>(t);
  return i < kCallbackNames.size() ? kCallbackNames[i] : "";
}

adCallbackType ParseCallbackType(std::string_view name) {
  for (size_t i = 0; i < kCallbackNames.size(); ++i)
    if (kCallbackNames[i] == name) return static_cast<adCallbackType>(i);
  throw std::invalid_argument("not an ad event: '" + std::string(name) + "'");
}

void ActionQueue::Enqueue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

std::function<void()> ActionQueue::Dequeue() {
  std::lock_guard lock(mutex_);
  if (actions_.empty()) return {};
  auto a = std::move(actions_.front());
  actions_.pop_front();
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
        auto queue = callQueue.lock();
        if (!callbacks || !queue) return;
        auto it = callbacks->find(ev);
        if (it == callbacks->end()) return;
        queue->Enqueue(std::move(it->second));
        callbacks->erase(it);
      });
}

void AdModel::PreLoadAd(AdType adType) { PlatformUtil::GetInstance()->PreLoadAd(std::string(Name(adType))); }
void AdModel::SDKInit() {
  PlatformUtil::GetInstance()->SDKInit([](const std::string&) {});
}
std::string AdModel::GetAbConig() { return PlatformUtil::GetInstance()->GetAbConfig(); }

}  // namespace ADConstants
