/*
 * Carries the game's outgoing platform calls: GetInstance() hands out the bridge of the current
 * world, and the calls either get a canned answer or travel to the SDK. In the desktop variant a
 * call with an answer first binds its callback at SDKGaming, passes the resulting id to the SDK,
 * and returns. The SDK later speaks to the Sink, which forwards the text to SDKGaming, where the
 * id finds the callback again. The calls into the SDK's operations run under Guarded, so an
 * exception there becomes a log line instead of reaching game code. Installing a bridge also moves
 * Report's channel, and the two must change together.
 */
#include "platform/platform_util.h"

#include <cctype>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/service.h"
#include "engine/log.h"
#include "platform/platform_host.h"
#include "platform/sdk_gaming.h"
#include "sdk/platform_sdk.h"

namespace {
// The bridge of each world (tests and the simulator's threads install their
// own).
struct PlatformUtilSlot {
  std::unique_ptr<PlatformUtil> util;
};
// Returns a reference into the current world's slot, so assigning to it replaces that world's
// bridge. Fetch it anew for each use, since the current world may differ by the next call.
std::unique_ptr<PlatformUtil>& Installed() { return core::CurrentService<PlatformUtilSlot>().util; }

void NotInEditor() { engine::Log::Info("{}", PlatformUtilDefault::kNotInEditor); }

std::string ToJson(const PlatformUtil::StringMap& map) {
  // Starting from an explicit object makes an empty map dump as "{}"; a default-constructed json
  // value would dump as "null".
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : map) j[k] = v;
  return j.dump();
}

// Every SDK call goes through here: a failure is logged as a warning and the
// operation goes on with the neutral value.
template <class R, class F>
R Guarded(const char* method, R neutral, F&& call) {
  // The call runs at once on this thread, so the lambdas may capture the caller's locals by
  // reference. Only exceptions thrown during the call are caught; whatever the SDK does later is
  // outside this guard.
  try {
    return call();
  } catch (const std::exception& e) {
    engine::Log::Warn("调用java方法{}出现异常:{}", method, e.what());
  } catch (...) {
    engine::Log::Warn("调用java方法{}出现异常:{}", method, "unknown");
  }
  return neutral;
}

template <class F>
void GuardedVoid(const char* method, F&& call) {
  // Guarded has to return a value, so the void call is wrapped to yield a dummy 0 that is thrown
  // away.
  Guarded<int>(method, 0, [&] {
    call();
    return 0;
  });
}

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned: a negative char would be invalid for std::isalnum and would give
  // a negative index into hex. Text is encoded byte by byte, so a UTF-8 character of two bytes, C3
  // A9, becomes "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits give the first digit and the low four the second: a space is 0x20, so 2
      // and 0 make "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

// The slot keeps ownership; callers get a plain pointer that stops being valid once SetInstance()
// replaces the bridge or the world goes away.
PlatformUtil* PlatformUtil::GetInstance() {
  std::unique_ptr<PlatformUtil>& installed = Installed();
  if (!installed) {
    installed = std::make_unique<PlatformUtilDefault>();
    Report::SetChannel(installed.get());
  }
  return installed.get();
}

void PlatformUtil::SetInstance(std::unique_ptr<PlatformUtil> util) {
  std::unique_ptr<PlatformUtil>& installed = Installed();
  // Detach Report first: the assignment below destroys the old bridge, and Report would otherwise
  // still point at it. With a null `util` the channel stays null until the next GetInstance()
  // builds the default variant and attaches it.
  Report::SetChannel(nullptr);
  installed = std::move(util);
  Report::SetChannel(installed.get());
}

// Has a body, unlike its pure virtual neighbours, so a variant without vibration needs no
// override; neither variant here has one.
void PlatformUtil::StartVibrate(long /*strength*/) {}

// ---------------------------------------------------------------- default

void PlatformUtilDefault::SendEmail(const std::string&, const std::string&, const std::string&) {}
std::string PlatformUtilDefault::GetApplicationName() { return ""; }
std::string PlatformUtilDefault::getAndroidId() { return "123"; }
void PlatformUtilDefault::CopyToClipBoard(const std::string& content) { PlatformHost::SetClipboard(content); }
void PlatformUtilDefault::RequestIDFA(Callback) { NotInEditor(); }
// Goes through the virtual SDKInit, whose default body drops the callback without invoking it.
void PlatformUtilDefault::LoginAgain(Callback callback) { SDKInit(std::move(callback)); }
void PlatformUtilDefault::SDKInit(Callback) {}

// Plays a whole ad's life in one go: the three messages arrive in this order before PlayAd
// returns. The caller's state must therefore be ready before the call, whereas on the desktop the
// answers come later through SDKGaming's queue.
void PlatformUtilDefault::PlayAd(const std::string&, const std::string&, const std::string&, Callback callback) {
  if (!callback) return;
  callback("loadShow");
  callback("playFinish");
  callback("close");
}

void PlatformUtilDefault::PreLoadAd(const std::string& adType) { engine::Log::Info("广告预加载完成：{}", adType); }
std::string PlatformUtilDefault::GetAbConfig() { return ""; }
// The callback of this and the next three coin queries is dropped unanswered, so a caller must not
// wait for it in builds that use this variant.
void PlatformUtilDefault::GetCoinConfigList(Callback) {}
void PlatformUtilDefault::GetUserCoinInfo(const std::string&, Callback) {}
void PlatformUtilDefault::GetUserCoinInfoSysCode(const std::string&, const std::string&, Callback) {}
void PlatformUtilDefault::GenerateCoinSysCode(const std::string&, Callback) {}
// Logs the notice only; the callback is not invoked, so no score change is ever confirmed here.
void PlatformUtilDefault::AddUserScore(const std::string&, const std::string&, const std::string&, const std::string&,
                                       Callback) {
  NotInEditor();
}
void PlatformUtilDefault::SubUserScore(const std::string&, const std::string&, const std::string&, const std::string&,
                                       Callback) {
  NotInEditor();
}
// Answers "1" before returning, so code that continues in the callback also runs without the
// platform.
void PlatformUtilDefault::ReportEvent(const std::string&, const StringMap&, Callback callback) {
  if (callback) callback("1");
}
void PlatformUtilDefault::ReportEventCB(const std::string&, const std::string&, Callback callback) {
  if (callback) callback("1");
}
void PlatformUtilDefault::ReportUserProfile(const StringMap&, Callback) { NotInEditor(); }
void PlatformUtilDefault::OpenWithdraw(const std::string&, Callback) { NotInEditor(); }
void PlatformUtilDefault::GetLanguagesAndCountry(Callback) { NotInEditor(); }
void PlatformUtilDefault::OpenRateGuide() {}
void PlatformUtilDefault::ShowMediationDebugger() { NotInEditor(); }
void PlatformUtilDefault::InitAdMediation() {}
int PlatformUtilDefault::GetVersionCode() { return 0; }
bool PlatformUtilDefault::isVpnConnect() { return false; }
bool PlatformUtilDefault::isWifiProxyConnect() { return false; }
void PlatformUtilDefault::GetAllInviteCoin(const std::string&, Callback callback) {
  if (callback) callback("1.0");
}
void PlatformUtilDefault::Share(const std::string&, const std::string&, const std::string&, const std::string&) {
  NotInEditor();
}
// True means review mode, so TestPresenter::initAudit saves 0 when this variant is installed.
bool PlatformUtilDefault::GetAuditStatus() { return true; }
bool PlatformUtilDefault::RefreshAuditStatus() { return false; }
void PlatformUtilDefault::OpenGP() {}

// ---------------------------------------------------------------- desktop

std::string PlatformUtilDesktop::Bind(const std::string& name, Callback callback) {
  // `name` serves the log line here. The ids from bindCallBack are decimal numbers and so not
  // empty, which lets callers take an empty result as "no dispatcher".
  SDKGaming* gaming = SDKGaming::instance();
  if (!gaming) {
    engine::Log::Error("{}: no SDK dispatcher to receive the answer; call skipped", name);
    return "";
  }
  return gaming->bindCallBack(name, std::move(callback));
}

void PlatformUtilDesktop::SendEmail(const std::string& address, const std::string& title, const std::string& content) {
  // Each field is encoded on its own before joining, so a '&' or '?' inside the text cannot end a
  // field early: the title "A&B" is sent as "A%26B".
  PlatformHost::OpenURL("mailto:" + UrlEncode(address) + "?subject=" + UrlEncode(title) + "&body=" + UrlEncode(content));
}

std::string PlatformUtilDesktop::GetApplicationName() {
  return Guarded<std::string>("getApplicationName", "", [&] { return sdk_->getApplicationName(); });
}

void PlatformUtilDesktop::CopyToClipBoard(const std::string& content) { PlatformHost::SetClipboard(content); }

// Overrides the default, which would forward to SDKInit; both do nothing here and drop the
// callback.
void PlatformUtilDesktop::LoginAgain(Callback) {}
void PlatformUtilDesktop::SDKInit(Callback) {}

void PlatformUtilDesktop::PlayAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
                                 Callback callback) {
  // Binding comes before the SDK call, because an answer given during that call must already find
  // its id in SDKGaming. The reporting calls below keep the same order.
  std::string cb = Bind("PlayAd", std::move(callback));
  if (cb.empty()) return;
  GuardedVoid("playAd", [&] { sdk_->playAd(placement, adType, bannerType, cb); });
}

void PlatformUtilDesktop::PreLoadAd(const std::string& adType) {
  GuardedVoid("preLoadAd", [&] { sdk_->preLoadAd(adType); });
}

std::string PlatformUtilDesktop::GetAbConfig() {
  return Guarded<std::string>("getAbConfig", "", [&] { return sdk_->getAbConfig(); });
}

void PlatformUtilDesktop::ReportEvent(const std::string& eventName, const StringMap& params, Callback callback) {
  std::string cb = Bind("ReportEvent", std::move(callback));
  if (cb.empty()) return;
  // ToJson runs inside the guarded lambda on purpose: nlohmann's dump() throws on text that is not
  // valid UTF-8, and this way the event is logged as failed instead of the exception reaching the
  // caller.
  GuardedVoid("reportEvent", [&] { sdk_->reportEvent(eventName, ToJson(params), cb); });
}

void PlatformUtilDesktop::ReportEventCB(const std::string& eventType, const std::string& eventNum, Callback callback) {
  std::string cb = Bind("ReportEventCB", std::move(callback));
  if (cb.empty()) return;
  GuardedVoid("reportEventCB", [&] { sdk_->reportEventCB(eventType, eventNum, cb); });
}

void PlatformUtilDesktop::ReportUserProfile(const StringMap& profile, Callback callback) {
  std::string cb = Bind("ReportUserProfile", std::move(callback));
  if (cb.empty()) return;
  GuardedVoid("reportUserProfile", [&] { sdk_->reportUserProfile(ToJson(profile), cb); });
}

int PlatformUtilDesktop::GetVersionCode() {
  return Guarded<int>("getVersionCode", 0, [&] { return sdk_->getVersionCode(); });
}

// An audit query that fails gives the review mode, the safe side: the cash
// features stay hidden until the platform answers.
bool PlatformUtilDesktop::GetAuditStatus() {
  // The optional keeps three outcomes apart: status 0 gives true, another status gives false, and
  // an exception gives nullopt. A plain bool could not tell a failed query from a real answer, and
  // the warning below depends on that.
  std::optional<bool> review =
      Guarded<std::optional<bool>>("getAuditStatus", std::nullopt, [&] { return sdk_->getAuditStatus() == 0; });
  if (!review) engine::Log::Warn("getAuditStatus failed: review (audit) mode");
  return review.value_or(true);
}

// Uses the same mapping as GetAuditStatus, but asks the SDK to refresh. The result is only
// returned; saving it is up to the caller.
bool PlatformUtilDesktop::RefreshAuditStatus() {
  std::optional<bool> review = Guarded<std::optional<bool>>("refreshAuditStatus", std::nullopt,
                                                            [&] { return sdk_->refreshAuditStatus() == 0; });
  if (!review) engine::Log::Warn("refreshAuditStatus failed: review (audit) mode");
  return review.value_or(true);
}

void PlatformUtilDesktop::OpenGP() {
  GuardedVoid("openGP", [&] { sdk_->openGP(); });
}

// The SDK's answers go to the dispatcher of this thread's game; the store
// page goes to the desktop's browser.
class PlatformUtilDesktop::Sink : public SdkCallbackSink {
 public:
  void SDKCallBack(const std::string& message) override {
    // The receiver is looked up for each message, since the SDKGaming object may appear after the
    // bridge or vanish before it; a stored pointer could dangle.
    if (SDKGaming* gaming = SDKGaming::instance()) gaming->SDKCallBack(message);
    else engine::Log::Warn("platform SDK: no receiver for '{}'; message dropped", message);
  }
  void OnSdkCallBack(const std::string& value) override {
    if (SDKGaming* gaming = SDKGaming::instance()) gaming->OnSdkCallBack(value);
    else engine::Log::Warn("platform SDK: no receiver for '{}'; message dropped", value);
  }
  bool OpenURL(const std::string& url) override { return PlatformHost::OpenURL(url); }
};

PlatformUtilDesktop::PlatformUtilDesktop(std::shared_ptr<PlatformSdk> sdk)
    : sdk_(std::move(sdk)), sink_(std::make_unique<Sink>()) {
  // Throwing here means the destructor does not run for this object, so the destructor can rely on
  // sdk_ being non-null.
  if (!sdk_) throw std::invalid_argument("PlatformUtilDesktop needs an SDK");
  // The SDK gets a raw pointer while this object keeps ownership, so the destructor has to take it
  // back before sink_ is destroyed.
  sdk_->SetCallbackSink(sink_.get());
}

PlatformUtilDesktop::~PlatformUtilDesktop() {
  try {
    // Clears the sink only while it is still this one. When SetInstance() swaps two bridges that
    // share an SDK, the new one has registered already as the old one dies, and an unconditional
    // reset would cut off the new one's answers.
    if (sdk_->callbackSink() == sink_.get()) sdk_->SetCallbackSink(nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error("platform SDK: {}", e.what());
  }
}
