#pragma once
// Analytics: what the player sees and does, reported to the platform SDK's
// event tracking as an event name plus a flat map of texts, and three
// numeric attribution counters. Nothing is queued or retried; a report
// never blocks the game.
#include <functional>
#include <map>
#include <string>

#include "core/attribution_counter.h"

enum class AttributionReportType { WATCH_AD = 101, GET_GOLD = 102, GET_MONEY = 103 };

// Where reports go: the platform bridge registers itself (Report::SetChannel).
// `callback` receives the SDK's answer ("1" delivered, "0" not). Without a
// channel (tests and tools without the platform) every report is answered
// "1" at once.
class IReportChannel {
 public:
  using Callback = std::function<void(const std::string&)>;
  using StringMap = std::map<std::string, std::string>;
  virtual ~IReportChannel() = default;
  virtual void ReportEvent(const std::string& eventName, const StringMap& params, Callback callback) = 0;
  virtual void ReportEventCB(const std::string& eventType, const std::string& eventNum, Callback callback) = 0;
};

class Report {
 public:
  using Params = std::map<std::string, std::string>;
  using Action = std::function<void()>;

  // Sends one event; `success` runs on the answer "1", `fail` on "0".
  // The channel reports go to on this thread (null: none).
  static void SetChannel(IReportChannel* channel);
  static IReportChannel* Channel();

  static void DoReport(const std::string& key, const Params& map, Action success = {}, Action fail = {});
  static void AttributionReport(AttributionReportType eventType, long long EventNum);
  // Counter 102 with the gold added, 103 with the money added (truncated
  // toward zero).
  static void ReportGoldGain(double gold);
  static void ReportMoneyGain(double money);

  // The number texts of the reports: integers without a fraction, floats in
  // their shortest decimal form ("0.5").
  static std::string Num(int v);
  static std::string Num(long long v);
  static std::string Num(float v);

  // The periodic game-time tick (every 30 s, from the player profile): adds
  // to the play time of this run, which is logged.
  static void GameTimeTick(float seconds);
  static double PlayTimeThisRun();

  static void AppStartup();
  static void EnterHomePage();
  static void EverySpin(int spinnum, long long bet);
  static void ReportExchangeMoneyClick();
  static void ReportExchangeObjectClick();
  static void ReportBankClick();
  static void ReportXpClick();
  static void ReportFloatChestClick();
  static void ReportFloatChestReward(float dollars);
  static void ReportFreeGameStartTimes();
  static void ReportBonusStart();
  static void ReportBingo();
  static void ReportSkillSplitDlg();
  static void ReportSkillSplitClose();
  static void ReportSkillSplitClick(int isAd);
  static void ReportSkillMoreDlg();
  static void ReportSkillMoreClose();
  static void ReportSkillMoreClick(int isAd);
  static void auditSwitch(bool audit);
  static void auditSwitchCallBack(bool audit);
  static void AdUrge(int ad, const std::string& position);
  static void AdUrge(int ad, const std::string& position, const std::string& flag);
  static void AdInsert(int ad, const std::string& position);
  static void ReportEnterExcangeMoeny();
  static void ReportExchangeMoneyBack();
  static void ReportExchangeMoneyExplain();
  static void ReportExchangeMoneyItemClick(int type, float number);
  static void ReportExchangeObjectExplain();
  static void ReportEnterAddressInput();
  static void ReportRandom();
  static void ReportExchagneObject();
  static void ReportExchangeObjectBack();
  static void ReportExchangeObjectItemClick(int type, int num);
  static void ReportSpinLimitShow();
  static void ReportADLimitShow();
  static void ReportLevelLimitShow();
  static void ReportNewcomer();
  static void ReportNewcomerClick();
  static void ReportBankDlgFreeShow();
  static void ReportBankDlgFreeClick(int type);
  static void ReportBankDlgShow();
  static void ReportBankDlgClick(int type);
  static void ReportXPSkillDlgFreeShow();
  static void ReportXPSkillDlgFreeClick(int type);
  static void ReportXPSkillDlgShow();
  static void ReportXPSkillDlgClick(int type);
  static void ReportBigWinDlgFreeShow();
  static void ReportBigWinDlgFreeClick(int type);
  static void ReportBigWinDlgShow();
  static void ReportBigWinDlgClick(int type);
  static void ReportMegaWinDlgFreeShow();
  static void ReportMegaWinDlgFreeClick(int type);
  static void ReportMegaWinDlgShow();
  static void ReportMegaWinDlgClick(int type);
  static void ReportFloatRewardDlgShow();
  static void ReportFloatRewardDlgClick(int type);
  // `type`: 3 Grand, 2 Major, 1 Minor, 0 Mini.
  static void ReportJackpotDlgShow(int type);
  static void ReportJackpotDlgClick(int type);
  static void ReportSmallLevelDlgShow(int level);
  static void ReportBigLevelDlgShow(int level);
  static void ReportBigLevelDlgClick(int type);
  static void ReportFreeRewardExhibitionDlgShow();
  static void ReportBingoRewardExhibitionDlgShow();
  static void ReportBonusRewardExhibitionDlgShow();
  // `digType` 1: extra bonus time, 0: extra free spins.
  static void ReportExtraSpinDlgShow(int digType);
  static void ReportExtraSpinDlgClick(int digType, int type);
  static void ReportBonusGameMoreDlgShow();
  static void ReportBonusGameMoreDlgClick(int type);
  static void ReportFreeGameMoreDlgShow();
  static void ReportFreeGameMoreDlgClick(int type);
  static void ReportMoney(float value);
  static void ReportDollarMultipleShow(bool isFree);
  static void ReportDollarMultipleClick(bool isFree, int type);
};

// Sends the item store's counters (102 gold, 103 money) through Report.
class ReportAttributionCounter : public IAttributionCounter {
 public:
  void AttributionReport(int code, int64_t amount) override;
  // One shared, stateless instance.
  static ReportAttributionCounter* Shared();
};
