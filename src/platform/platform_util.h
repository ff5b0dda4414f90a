#pragma once
// The outgoing half of the platform bridge: one operation per SDK call.
//   PlatformUtilDefault - builds without the platform (tests, tools): canned
//                         answers, callbacks invoked at once.
//   PlatformUtilDesktop - the desktop build: each operation becomes a call on
//                         an injected PlatformSdk (the simulated SDK), with
//                         answers arriving later through SDKGaming.
// One instance per world (the current one; without a world, one per thread):
// GetInstance() creates the default variant on first use unless SetInstance()
// installed another. The world destroys its instance with its services.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analytics/report.h"

class PlatformSdk;

// It is also analytics' channel: installing an instance points Report at it.
class PlatformUtil : public IReportChannel {
 public:
  using Callback = std::function<void(const std::string&)>;
  using StringMap = std::map<std::string, std::string>;

  virtual ~PlatformUtil() = default;

  static PlatformUtil* GetInstance();
  // Installs the instance (the executable and tests); null restores the default.
  static void SetInstance(std::unique_ptr<PlatformUtil> util);

  virtual void SendEmail(const std::string& address, const std::string& title, const std::string& content) = 0;
  virtual std::string GetApplicationName() = 0;
  virtual std::string getAndroidId() = 0;
  virtual void CopyToClipBoard(const std::string& content) = 0;
  virtual void RequestIDFA(Callback callback) = 0;
  virtual void LoginAgain(Callback callback) = 0;
  virtual void SDKInit(Callback callback) = 0;
  virtual void PlayAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
                      Callback callback) = 0;
  virtual void PreLoadAd(const std::string& adType) = 0;
  virtual std::string GetAbConfig() = 0;
  virtual void GetCoinConfigList(Callback callback) = 0;
  virtual void GetUserCoinInfo(const std::string& sysCode, Callback callback) = 0;
  virtual void GetUserCoinInfoSysCode(const std::string& sysCode, const std::string& coinCode, Callback callback) = 0;
  virtual void GenerateCoinSysCode(const std::string& sysCode, Callback callback) = 0;
  virtual void AddUserScore(const std::string& sysCode, const std::string& coinCode, const std::string& backup,
                            const std::string& coinCount, Callback callback) = 0;
  virtual void SubUserScore(const std::string& sysCode, const std::string& coinCode, const std::string& backup,
                            const std::string& coinCount, Callback callback) = 0;
  virtual void ReportUserProfile(const StringMap& profile, Callback callback) = 0;
  virtual void OpenWithdraw(const std::string& sysCode, Callback callback) = 0;
  virtual void GetLanguagesAndCountry(Callback callback) = 0;
  virtual void OpenRateGuide() = 0;
  virtual void ShowMediationDebugger() = 0;
  virtual void InitAdMediation() = 0;
  virtual int GetVersionCode() = 0;
  virtual void StartVibrate(long strength = 50);
  virtual bool isVpnConnect() = 0;
  virtual bool isWifiProxyConnect() = 0;
  virtual void GetAllInviteCoin(const std::string& sysCode, Callback callback) = 0;
  virtual void Share(const std::string& inviteCode, const std::string& oneLinkId, const std::string& shareTitle,
                     const std::string& shareContent) = 0;
  // True when the platform reports review mode (its audit status is 0).
  virtual bool GetAuditStatus() = 0;
  virtual bool RefreshAuditStatus() = 0;
  virtual void OpenGP() = 0;
};

class PlatformUtilDefault : public PlatformUtil {
 public:
  static constexpr const char* kNotInEditor = "<color=#FF0000>编辑器暂不支持此接口调用</color>";

  void SendEmail(const std::string& address, const std::string& title, const std::string& content) override;
  std::string GetApplicationName() override;
  std::string getAndroidId() override;
  void CopyToClipBoard(const std::string& content) override;
  void RequestIDFA(Callback callback) override;
  void LoginAgain(Callback callback) override;
  void SDKInit(Callback callback) override;
  void PlayAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
              Callback callback) override;
  void PreLoadAd(const std::string& adType) override;
  std::string GetAbConfig() override;
  void GetCoinConfigList(Callback callback) override;
  void GetUserCoinInfo(const std::string& sysCode, Callback callback) override;
  void GetUserCoinInfoSysCode(const std::string& sysCode, const std::string& coinCode, Callback callback) override;
  void GenerateCoinSysCode(const std::string& sysCode, Callback callback) override;
  void AddUserScore(const std::string& sysCode, const std::string& coinCode, const std::string& backup,
                    const std::string& coinCount, Callback callback) override;
  void SubUserScore(const std::string& sysCode, const std::string& coinCode, const std::string& backup,
                    const std::string& coinCount, Callback callback) override;
  void ReportEvent(const std::string& eventName, const StringMap& params, Callback callback) override;
  void ReportEventCB(const std::string& eventType, const std::string& eventNum, Callback callback) override;
  void ReportUserProfile(const StringMap& profile, Callback callback) override;
  void OpenWithdraw(const std::string& sysCode, Callback callback) override;
  void GetLanguagesAndCountry(Callback callback) override;
  void OpenRateGuide() override;
  void ShowMediationDebugger() override;
  void InitAdMediation() override;
  int GetVersionCode() override;
  bool isVpnConnect() override;
  bool isWifiProxyConnect() override;
  void GetAllInviteCoin(const std::string& sysCode, Callback callback) override;
  void Share(const std::string& inviteCode, const std::string& oneLinkId, const std::string& shareTitle,
             const std::string& shareContent) override;
  bool GetAuditStatus() override;
  bool RefreshAuditStatus() override;
  void OpenGP() override;
};

// The desktop build. The SDK's contract calls go to the injected PlatformSdk
// with a call id from SDKGaming::bindCallBack; the calls outside the contract
// keep the default answers (the clipboard and e-mail go to the desktop).
class PlatformUtilDesktop : public PlatformUtilDefault {
 public:
  // Throws std::invalid_argument when `sdk` is null.
  // Registers itself as the SDK's callback sink (answers go to SDKGaming).
  explicit PlatformUtilDesktop(std::shared_ptr<PlatformSdk> sdk);
  ~PlatformUtilDesktop() override;

  void SendEmail(const std::string& address, const std::string& title, const std::string& content) override;
  std::string GetApplicationName() override;
  void CopyToClipBoard(const std::string& content) override;
  void LoginAgain(Callback callback) override;
  void SDKInit(Callback callback) override;
  void PlayAd(const std::string& placement, const std::string& adType, const std::string& bannerType,
              Callback callback) override;
  void PreLoadAd(const std::string& adType) override;
  std::string GetAbConfig() override;
  void ReportEvent(const std::string& eventName, const StringMap& params, Callback callback) override;
  void ReportEventCB(const std::string& eventType, const std::string& eventNum, Callback callback) override;
  void ReportUserProfile(const StringMap& profile, Callback callback) override;
  int GetVersionCode() override;
  bool GetAuditStatus() override;
  bool RefreshAuditStatus() override;
  void OpenGP() override;

  PlatformSdk* sdk() const { return sdk_.get(); }

 private:
  // Binds `callback` for the answer; the text id, or empty when there is no
  // dispatcher to receive answers (the call is then skipped).
  std::string Bind(const std::string& name, Callback callback);
  class Sink;
  std::shared_ptr<PlatformSdk> sdk_;
  std::unique_ptr<Sink> sink_;
};
