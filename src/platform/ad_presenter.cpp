/*
 * Plays rewarded and interstitial ads and turns the SDK's answers into callbacks, view counts and
 * reports. A play runs the caller's request action, reports REQ and hands AdModel::Play a map of
 * handlers together with one of the two queues; Update later takes the handlers out of the queue
 * and runs them. The handlers hold a Ref to the presenter, since an answer can come after it is
 * gone. The interstitial for entering the game goes through the same path with its own A/B
 * control.
 */
#include "platform/ad_presenter.h"

#include "analytics/report.h"
#include "core/constants.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/ui_presenter.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/ab_presenter.h"
#include "platform/save_keys.h"
#include "platform/test_presenter.h"

using ADConstants::AdHandlers;
using ADConstants::adCallbackType;
using ADConstants::AdModel;
using ADConstants::AdStatus;
using ADConstants::AdType;
using ADConstants::BannerType;

namespace {
// The view count of one play, read when it starts.
struct PlayCounter {
  int times = 0;
  // Set by countView in a rewarded play, so that a playFinish arriving after close does not add
  // the view again.
  bool counted = false;
};

// Without a save system the count reads as 0, and SavePlayTimes drops the write.
int LoadPlayTimes() {
  SaveSystem* save = FBehaviour::Save();
  return save ? save->LoadInt(SaveKeys::AdRewardPlayTimes, 0) : 0;
}

void SavePlayTimes(int times) {
  if (SaveSystem* save = FBehaviour::Save()) save->Save(SaveKeys::AdRewardPlayTimes, times);
}

}  // namespace

// Takes at most one handler from each queue, the rewarded one first; three rewarded answers
// waiting together need three updates.
void ADPresenter::Update(float /*dt*/) {
  // Dequeue of an empty queue reads one counter, no lock.
  if (auto a = rewardAction->Dequeue()) a();
  if (auto a = intersAction->Dequeue()) a();
}

void ADPresenter::CloseLoadDialog() { pushEv(EventName::EV_CLOSE_LOAD); }

void ADPresenter::OpenLoadDialog() {
  UIPresenter* ui = uiPresenter();
  if (!ui) {
    engine::Log::Warn("no dialog presenter: the ad loading dialog is not shown");
    return;
  }
  // A failure to open the dialog is only logged, so PlayReward still goes on to request the ad.
  try {
    ui->OpenDialog(Constants::DialogPath::PATH_LOADING_DIALOG, {}, true);
  } catch (const std::exception& e) {
    engine::Log::Error("ad loading dialog: {}", e.what());
  }
}

// Handle 0 means that no timer is pending; resetting it makes a second call do nothing.
void ADPresenter::CancelLoadClose() {
  if (loadClose_ && world()) world()->scheduler().Cancel(loadClose_);
  loadClose_ = 0;
}

void ADPresenter::LogCounts() { engine::Log::Info("REQ|SUCCESS|FINISH{}|{}|{}", reportREQ, reportSUCCESS, reportFINISH); }

void ADPresenter::PlayReward(const std::string& adTag, ResultCallback callback, Action adReq, Action adSuccess,
                             Action errorCallback) {
  auto counter = std::make_shared<PlayCounter>();
  counter->times = LoadPlayTimes();
  if (adReq) adReq();
  OpenLoadDialog();
  // The timer of an earlier play must go first. If one play starts at 0 s and the next at 6 s, the
  // old timer would close the new dialog at 10 s, only 4 s into its wait.
  CancelLoadClose();
  engine::Ref<ADPresenter> self(this);
  // The timeout closes the dialog only. The request stays open, and an answer that comes later
  // still runs its handler.
  loadClose_ = world()->scheduler().Delay(this, kLoadDialogTimeout, [self] {
    if (self) self->CloseLoadDialog();
  });
  engine::Log::Info("广告Log:激励请求");
  Report::AdUrge(static_cast<int>(AdStatus::REQ), adTag);
  ++reportREQ;

  // Each finished play adds one to the saved count as it stands then, so two
  // plays that overlap both count.
  auto countView = [self, counter] {
    counter->times = LoadPlayTimes() + 1;
    SavePlayTimes(counter->times);
    if (self) self->pushEv(EventName::EV_CHECK_GUIDECASHOUT);
    counter->counted = true;
  };
  // Shared by loadShow and extraAdShow. A substitute ad counts as a success like the requested
  // one, but its report carries the extra label "inter_extra_ad".
  auto shown = [self, adTag, adSuccess](bool substitute) {
    if (!self) return;
    if (substitute) engine::Log::Info("广告Log:替补广告播放");
    else engine::Log::Info("广告Log:激励播放成功");
    self->CancelLoadClose();
    self->CloseLoadDialog();
    if (adSuccess) adSuccess();
    ++self->reportSUCCESS;
    if (substitute) Report::AdUrge(static_cast<int>(AdStatus::SUCCESS), adTag, "inter_extra_ad");
    else Report::AdUrge(static_cast<int>(AdStatus::SUCCESS), adTag);
    Report::AttributionReport(AttributionReportType::WATCH_AD, 1);
  };

  auto handlers = std::make_shared<AdHandlers>();
  (*handlers)[adCallbackType::loadShow] = [shown] { shown(false); };
  (*handlers)[adCallbackType::extraAdShow] = [shown] { shown(true); };
  (*handlers)[adCallbackType::loadFail] = [self, callback, hasError = static_cast<bool>(errorCallback)] {
    if (!self) return;
    engine::Log::Info("广告Log:激励播放失败");
    self->CancelLoadClose();
    self->CloseLoadDialog();
    // Only the presence of errorCallback was captured; a caller that gave none hears nothing of
    // the failure.
    if (hasError && callback) callback("error");
  };
  (*handlers)[adCallbackType::close] = [self, callback, adTag, countView] {
    if (!self) return;
    engine::Log::Info("广告Log:激励播放关闭");
    self->CancelLoadClose();
    self->CloseLoadDialog();
    ++self->reportFINISH;
    self->LogCounts();
    Report::AdUrge(static_cast<int>(AdStatus::FINISH), adTag);
    // The caller's callback runs before the count, so listeners of EV_CHECK_GUIDECASHOUT come
    // after whatever it changed. It may also destroy the presenter, which is why countView tests
    // self again.
    if (callback) callback("success");
    countView();
  };
  (*handlers)[adCallbackType::playFinish] = [counter, countView] {
    engine::Log::Info("广告Log:激励播放完成关闭");
    if (!counter->counted) countView();
  };
  AdModel::Play(adTag, AdType::sdk_reward_ad, BannerType::size_smart, handlers, rewardAction);
}

// The control is asked before anything else happens, so a refusal runs no action and sends no
// report. An exception is logged and also answered with false, even when adReq has already run.
bool ADPresenter::PlayInters(const std::string& adTag, ResultCallback callback, Action adReq, Action adSuccess,
                             std::shared_ptr<ABCtl> ab) {
  try {
    if (!ab) ab = std::make_shared<ABCommonInterCtl>(ABType::COMMON_INTER, Ab());
    if (!ab->CanPlayInterAd()) return false;
    PlayInterAd(adTag, std::move(callback), std::move(adReq), std::move(adSuccess), std::move(ab));
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("播放插屏错误:adTag={} ({})\n{}", adTag, e.what(), engine::Log::StackTrace());
    return false;
  }
}

void ADPresenter::PlayInterAd(const std::string& adTag, ResultCallback callback, Action adReq, Action adSuccess,
                              std::shared_ptr<ABCtl> ab) {
  // The handlers call the control without a null test, so a plain one stands in when the caller
  // gave none.
  if (!ab) ab = std::make_shared<ABCtl>(ABType::COMMON_INTER);
  auto counter = std::make_shared<PlayCounter>();
  counter->times = LoadPlayTimes();
  if (adReq) adReq();
  ++reportREQ;
  engine::Log::Info("广告Log:插屏请求");
  Report::AdInsert(static_cast<int>(AdStatus::REQ), adTag);
  engine::Log::Info("插屏播放");

  engine::Ref<ADPresenter> self(this);
  auto countView = [self, counter, ab] {
    counter->times = LoadPlayTimes() + 1;
    SavePlayTimes(counter->times);
    if (self) self->pushEv(EventName::EV_CHECK_GUIDECASHOUT);
    // The time is stamped when the ad appears and again here, so after a normal play the control
    // holds the time of the ad's end.
    ab->SetCurInterAdTime();
  };
  auto handlers = std::make_shared<AdHandlers>();
  (*handlers)[adCallbackType::loadShow] = [self, ab, adSuccess, adTag] {
    if (!self) return;
    engine::Log::Info("广告Log:插屏播放成功");
    ab->SetCurInterAdTime();
    if (adSuccess) adSuccess();
    ++self->reportSUCCESS;
    Report::AdInsert(static_cast<int>(AdStatus::SUCCESS), adTag);
    Report::AttributionReport(AttributionReportType::WATCH_AD, 1);
  };
  (*handlers)[adCallbackType::loadFail] = [] { engine::Log::Info("广告Log:插屏播放失败"); };
  (*handlers)[adCallbackType::close] = [self, callback, countView] {
    if (!self) return;
    engine::Log::Info("广告Log:插屏播放关闭");
    // Here the count comes before the callback, the reverse of a rewarded play, so a callback that
    // reads the saved count finds this view included.
    countView();
    ++self->reportFINISH;
    if (callback) callback("success");
    self->LogCounts();
  };
  (*handlers)[adCallbackType::playFinish] = [self, countView] {
    engine::Log::Info("广告Log:插屏播放完成关闭");
    countView();
    if (self) self->LogCounts();
  };
  AdModel::Play(adTag, AdType::sdk_inter_ad, BannerType::size_smart, handlers, intersAction);
}

void MainGameInterAD::Start() {
  TestPresenter* test = Test();
  // Without a test presenter the review state is unknown, so no ad is played in that case either.
  if (!test || test->isAudit()) return;
  ADPresenter* ad = Ad();
  if (!ad) return;
  auto ctl = std::make_shared<ABEnterGameInterCtl>(ABType::START_INTER, Ab());
  // The callback runs on close only, so an ad that fails to load leaves the last saved enter time
  // as it was.
  ad->PlayInters(ADType::START_INTER, [](const std::string&) {
    engine::Log::Info("entergame插屏播放");
    if (SaveSystem* save = Save()) save->Save(SaveKeys::Abctrl_LastGameEnterInterTime, Utils::CurrentTimestamp());
  }, {}, {}, ctl);
}
