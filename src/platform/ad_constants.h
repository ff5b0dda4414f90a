#pragma once
// Ad tags (the placement sent to the SDK and the "position" of the ad
// reports), the SDK's ad enumerations, and the ad model that plays an ad
// through the bridge and turns each answer into a queued handler.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct ADType {
  static inline const std::string MAINTREASURE_CLICK = "reward_video";
  static inline const std::string MAINTREASURE = "reward_buy";
  static inline const std::string BANK = "reward_bank";
  static inline const std::string XP_SKILL = "reward_xpboost";
  static inline const std::string COIN_SKILL = "reward_coinskill";
  static inline const std::string LEVEL = "reward_xp";
  static inline const std::string EPIC_MORE_SPIN = "reward_morespin";
  static inline const std::string BONUS_MORE_SPIN = "reward_bonus";
  static inline const std::string MORESPIN = "reward_free";
  static inline const std::string RANDOMREWARD = "reward_gift";
  static inline const std::string BIG_WIN = "reward_bigwin";
  static inline const std::string MEGA_WIN = "reward_megawin";
  static inline const std::string CASH_WIN = "reward_cashwin";
  static inline const std::string BANK_PROGRESS = "reward_bankboost";
  static inline const std::string PHOENIX_RESULT = "reward_phoenix";
  static inline const std::string SKILL_MORE_EGG = "reward_more";
  static inline const std::string SKILL_SPLIT_EGG = "reward_split";
  static inline const std::string CASH_WIN_INTER = "reward_cashwin";
  static inline const std::string START_INTER = "inter_start";
  static inline const std::string SPIN = "inter_spin";
  static inline const std::string EPIC_SUM = "inter_epic";
  static inline const std::string BONUS_SUM = "inter_bonus";
  static inline const std::string BIG_MEGA_WIN_INTER = "inter_bigwin";
  static inline const std::string JACKPOT_WIN = "inter_jackpot";
  static inline const std::string MAINTREASURE_INTER = "inter_buy";
  static inline const std::string PHOENIX_RESULT_INTER = "reward_cashwin";
  static inline const std::string FREEADS_INTER = "inter_freespin_trigger";
  static inline const std::string BONUSADS_INTER = "inter_bonus_trigger";
  static inline const std::string BIG_LV_INTER = "inter_lv";
  static inline const std::string FREE_SUM = "inter_free";
  static inline const std::string BINGO = "inter_bingo";
  static inline const std::string COMMON_INTER = "common";
  static inline const std::string GET_GOLD_REWARD = "inter_buy";
  static inline const std::string LEVEL_INTER = "inter_level";
};

namespace ADConstants {

enum class AdType { sdk_reward_ad = 0, sdk_inter_ad = 1, Banner = 2, Offerwall = 3 };
enum class BannerType { size_32050 = 0, size_32090 = 1, size_30050 = 2, size_smart = 3 };
enum class adCallbackType {
  loadShow = 0,
  loadFail = 1,
  close = 2,
  click = 3,
  willShow = 4,
  willShowFail = 5,
  playFinish = 6,
  rewardFinish = 7,
  extraAdShow = 8,
};
enum class AdStatus { REQ = 0, SUCCESS = 1, FINISH = 2 };

std::string_view Name(AdType t);
std::string_view Name(BannerType t);
std::string_view Name(adCallbackType t);
// The event of an SDK answer; throws std::invalid_argument for any other text.
adCallbackType ParseCallbackType(std::string_view name);

// Handlers waiting to run, one per frame, on the ad facade.
class ActionQueue {
 public:
  void Enqueue(std::function<void()> action);
  // Takes the oldest action (empty when none).
  std::function<void()> Dequeue();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> actions_;
  // How many actions wait, written under the lock: the per-frame Dequeue of
  // an empty queue (nearly every frame) reads it without locking. An action
  // enqueued meanwhile from another thread is seen on the next frame.
  std::atomic<size_t> count_{0};
};

using AdHandlers = std::map<adCallbackType, std::function<void()>>;

struct AdModel {
  // Plays an ad through the bridge. Each answer's handler (taken out of
  // `callbacks`, so each event is handled at most once per play) goes into
  // `callQueue`; events without a handler are ignored.
  static void Play(const std::string& adPlacement, AdType adType, BannerType bannerType,
                   std::shared_ptr<AdHandlers> callbacks, std::weak_ptr<ActionQueue> callQueue);
  static void PreLoadAd(AdType adType);
  static void SDKInit();
  static std::string GetAbConig();
};

}  // namespace ADConstants
