/*
 * Turns game moments into named events with a flat map of texts, and gold and money gains into
 * numeric counters, and hands both to the registered channel. The small event methods fix an event
 * name and its keys, and go through Send to DoReport, which logs, passes the map on and reads the
 * answer. Counters take a parallel path through AttributionReport. Channel and play time share one
 * ReportState; until SetChannel has run, reports are answered as delivered and go nowhere.
 */
#include "analytics/report.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/save_keys.h"
#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "core/service.h"
#include "engine/log.h"

namespace {
// Per world: where reports go and the play time of this run.
struct ReportState {
  // Not owned. Whoever registers a channel has to replace it or set null before destroying it,
  // because the next report calls through this pointer.
  IReportChannel* channel = nullptr;
  double playTime = 0;
};
ReportState& State() { return core::CurrentService<ReportState>(); }

const std::string kOne = "1";

// Leaves out both callbacks, so the game's flow does not depend on the answer: a "1" is only
// logged and a "0" does nothing.
void Send(const std::string& key, Report::Params map) { Report::DoReport(key, map); }

// Gives "1" the first time and "0" afterwards: a missing key loads as 1, and 0 is stored after the
// read, so the load must come before the save. Without a save system each call gives "1".
std::string FirstFlag(const char* key, bool resetAlways) {
  SaveSystem* save = FBehaviour::Save();
  int v = save ? save->LoadInt(key, 1) : 1;
  if (save && (resetAlways || v == 1)) save->Save(key, 0);
  return Report::Num(v);
}
}  // namespace

std::string Report::Num(int v) { return std::to_string(v); }
std::string Report::Num(long long v) { return std::to_string(v); }
std::string Report::Num(float v) { return fmt::format("{}", v); }

void Report::SetChannel(IReportChannel* channel) { State().channel = channel; }
IReportChannel* Report::Channel() { return State().channel; }

// The JSON text serves the log lines only; the channel gets the map itself. Without a channel the
// answer is handled at once, so success can run before this method returns.
void Report::DoReport(const std::string& key, const Params& map, Action success, Action fail) {
  try {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : map) j[k] = v;
    // dump throws on text that is not valid UTF-8; the catch below then logs the error and the
    // event is not sent.
    std::string json = j.dump();
    engine::Log::Info("准备上报事件：{} 属性：{}", key, json);
    // Captures copies, since the answer can arrive on a later frame, when the arguments of this
    // call are gone.
    auto answered = [key, json, success, fail](const std::string& answer) {
      // Only the part before the first '|' counts: "1|ok" gives "1", and a text without '|' is
      // taken whole. An answer other than "1" or "0" runs neither callback.
      std::string first = answer.substr(0, answer.find('|'));
      if (first == "1") {
        engine::Log::Info("上报事件成功：{} 属性：{}", key, json);
        if (success) success();
      } else if (first == "0") {
        if (fail) fail();
      }
    };
    if (IReportChannel* channel = State().channel) channel->ReportEvent(key, map, std::move(answered));
    else answered("1");
  } catch (const std::exception& e) {
    engine::Log::Error("上报有问题 ({})", e.what());
  }
}

// Sends the enum's number as text, so GET_GOLD with 250 goes out as "102" and "250". Renumbering
// the enum would change what the SDK receives. The caller gets no callback; both outcomes are only
// logged.
void Report::AttributionReport(AttributionReportType eventType, long long EventNum) {
  try {
    std::string type = std::to_string(static_cast<int>(eventType));
    std::string num = std::to_string(EventNum);
    auto answered = [type, num](const std::string& answer) {
      std::string first = answer.substr(0, answer.find('|'));
      if (first == "1") engine::Log::Info("归因上报成功：{} = {}", type, num);
      else if (first == "0") engine::Log::Info("归因上报失败：{} = {}", type, num);
    };
    if (IReportChannel* channel = State().channel) channel->ReportEventCB(type, num, std::move(answered));
    else answered("1");
  } catch (const std::exception& e) {
    engine::Log::Error("归因上报有问题 ({})", e.what());
  }
}

// 12.9 gold is sent as 12, and a gain below 1 still sends a report, with 0. The value has to fit a
// long long, as the cast is undefined outside its range.
void Report::ReportGoldGain(double gold) {
  AttributionReport(AttributionReportType::GET_GOLD, static_cast<long long>(std::trunc(gold)));
}

void Report::ReportMoneyGain(double money) {
  AttributionReport(AttributionReportType::GET_MONEY, static_cast<long long>(std::trunc(money)));
}

void Report::GameTimeTick(float seconds) {
  double& playTime = State().playTime;
  playTime += seconds;
  engine::Log::Debug("play time this run: {:.0f} s", playTime);
}

double Report::PlayTimeThisRun() { return State().playTime; }

// Reading the flag also clears it, so call this once per start: a second call in the very first
// run would report "0".
void Report::AppStartup() { Send("app_startup", {{"first", FirstFlag(SaveKeys::firstStartupApp, true)}}); }
void Report::EnterHomePage() { Send("homepage_view", {{"first", FirstFlag(SaveKeys::firstEnterHomePage, false)}}); }
void Report::EverySpin(int spinnum, long long bet) {
  Send("homepage_spin", {{"click", kOne}, {"num", Num(spinnum)}, {"consum", Num(bet)}});
}
void Report::ReportExchangeMoneyClick() { Send("homepage_withdraw", {{"click", kOne}}); }
void Report::ReportExchangeObjectClick() { Send("homepage_redeem", {{"click", kOne}}); }
void Report::ReportBankClick() { Send("homepage_bank", {{"click", kOne}}); }
void Report::ReportXpClick() { Send("homepage_xp", {{"click", kOne}}); }
void Report::ReportFloatChestClick() { Send("homepage_box", {{"click", kOne}}); }
// Shares the event homepage_box with the click above; the key, dollars or click, tells them apart.
void Report::ReportFloatChestReward(float dollars) { Send("homepage_box", {{"dollars", Num(dollars)}}); }
void Report::ReportFreeGameStartTimes() { Send("free_game", {{"start", kOne}}); }
void Report::ReportBonusStart() { Send("bonus_game", {{"start", kOne}}); }
void Report::ReportBingo() { Send("bingo_slot", {{"start", kOne}}); }
void Report::ReportSkillSplitDlg() { Send("skill_split", {{"start", kOne}}); }
void Report::ReportSkillSplitClose() { Send("skill_split", {{"close", kOne}}); }
void Report::ReportSkillSplitClick(int isAd) { Send("skill_split", {{"click", Num(isAd)}}); }
void Report::ReportSkillMoreDlg() { Send("skill_more", {{"start", kOne}}); }
void Report::ReportSkillMoreClose() { Send("skill_more", {{"close", kOne}}); }
void Report::ReportSkillMoreClick(int isAd) { Send("skill_more", {{"click", Num(isAd)}}); }
void Report::auditSwitch(bool audit) { Send("audit_switch", {{"state", audit ? "1" : "0"}}); }
void Report::auditSwitchCallBack(bool audit) { Send("audit_switch", {{"Callback", audit ? "1" : "0"}}); }
void Report::AdUrge(int ad, const std::string& position) { Send("reward_ads", {{"ad", Num(ad)}, {"position", position}}); }
void Report::AdUrge(int ad, const std::string& position, const std::string& flag) {
  Send("reward_ads", {{"ad", Num(ad)}, {"position", position}, {"flag", flag}});
}
void Report::AdInsert(int ad, const std::string& position) { Send("video_ads", {{"ad", Num(ad)}, {"position", position}}); }
void Report::ReportEnterExcangeMoeny() { Send("withdraw_page_show", {{"start", kOne}}); }
void Report::ReportExchangeMoneyBack() { Send("withdraw_page_back", {{"click", kOne}}); }
void Report::ReportExchangeMoneyExplain() { Send("withdraw_page_info", {{"click", kOne}}); }
// The argument types pick the Num overloads: type 2 with number 0.5 is sent as "2" and "0.5".
void Report::ReportExchangeMoneyItemClick(int type, float number) {
  Send("withdraw_page_button", {{"click", kOne}, {"type", Num(type)}, {"number", Num(number)}});
}
void Report::ReportExchangeObjectExplain() { Send("redeem_page_info", {{"click", kOne}}); }
void Report::ReportEnterAddressInput() { Send("redeem_page_address", {{"click", kOne}}); }
void Report::ReportRandom() { Send("redeem_page_rewards", {{"click", kOne}}); }
void Report::ReportExchagneObject() { Send("redeem_page_show", {{"start", kOne}}); }
void Report::ReportExchangeObjectBack() { Send("redeem_page_back", {{"click", kOne}}); }
void Report::ReportExchangeObjectItemClick(int type, int num) {
  Send("redeem_page_button", {{"item", Num(type)}, {"number", Num(num)}, {"click", kOne}});
}
void Report::ReportSpinLimitShow() { Send("spin_limit_dlg", {{"show", kOne}}); }
void Report::ReportADLimitShow() { Send("ad_limit_dlg", {{"show", kOne}}); }
void Report::ReportLevelLimitShow() { Send("level_limit_dlg", {{"show", kOne}}); }
void Report::ReportNewcomer() { Send("new_user_dlg", {{"appear", kOne}}); }
void Report::ReportNewcomerClick() { Send("new_user_dlg", {{"click", kOne}}); }
// The bank, XP, big win and mega win dialogs follow one pattern: appear sends "1" and click sends
// the caller's type. The names ending in _free are separate events, not a parameter.
void Report::ReportBankDlgFreeShow() { Send("bank_dlg_free", {{"appear", kOne}}); }
void Report::ReportBankDlgFreeClick(int type) { Send("bank_dlg_free", {{"click", Num(type)}}); }
void Report::ReportBankDlgShow() { Send("bank_dlg", {{"appear", kOne}}); }
void Report::ReportBankDlgClick(int type) { Send("bank_dlg", {{"click", Num(type)}}); }
void Report::ReportXPSkillDlgFreeShow() { Send("xp_dlg_free", {{"appear", kOne}}); }
void Report::ReportXPSkillDlgFreeClick(int type) { Send("xp_dlg_free", {{"click", Num(type)}}); }
void Report::ReportXPSkillDlgShow() { Send("xp_dlg", {{"appear", kOne}}); }
void Report::ReportXPSkillDlgClick(int type) { Send("xp_dlg", {{"click", Num(type)}}); }
void Report::ReportBigWinDlgFreeShow() { Send("big_win_free", {{"appear", kOne}}); }
void Report::ReportBigWinDlgFreeClick(int type) { Send("big_win_free", {{"click", Num(type)}}); }
void Report::ReportBigWinDlgShow() { Send("big_win", {{"appear", kOne}}); }
void Report::ReportBigWinDlgClick(int type) { Send("big_win", {{"click", Num(type)}}); }
void Report::ReportMegaWinDlgFreeShow() { Send("mega_win_free", {{"appear", kOne}}); }
void Report::ReportMegaWinDlgFreeClick(int type) { Send("mega_win_free", {{"click", Num(type)}}); }
void Report::ReportMegaWinDlgShow() { Send("mega_win", {{"appear", kOne}}); }
void Report::ReportMegaWinDlgClick(int type) { Send("mega_win", {{"click", Num(type)}}); }
void Report::ReportFloatRewardDlgShow() { Send("float_reward_dlg", {{"appear", kOne}}); }
void Report::ReportFloatRewardDlgClick(int type) { Send("float_reward_dlg", {{"click", Num(type)}}); }
void Report::ReportJackpotDlgShow(int type) { Send("jackpot_dlg", {{"appear", kOne}, {"reward", Num(type)}}); }
void Report::ReportJackpotDlgClick(int type) { Send("jackpot_dlg", {{"click", Num(type)}}); }
// The 1 and 2 in the event names tell the small dialog from the big one; the level itself travels
// under the key level, so level 20 gives "20".
void Report::ReportSmallLevelDlgShow(int level) { Send("level_1_dlg", {{"appear", kOne}, {"level", Num(level)}}); }
void Report::ReportBigLevelDlgShow(int level) { Send("level_2_dlg", {{"appear", kOne}, {"level", Num(level)}}); }
void Report::ReportBigLevelDlgClick(int type) { Send("level_2_dlg", {{"click", Num(type)}}); }
void Report::ReportFreeRewardExhibitionDlgShow() { Send("free_win", {{"appear", kOne}}); }
void Report::ReportBingoRewardExhibitionDlgShow() { Send("bingo_win", {{"appear", kOne}}); }
void Report::ReportBonusRewardExhibitionDlgShow() { Send("bonus_win", {{"appear", kOne}}); }
// Any digType other than 0 selects the bonus event. The click method chooses the same way, so both
// need the same digType to land under one event.
void Report::ReportExtraSpinDlgShow(int digType) {
  Send(digType != 0 ? "bonus_extra_spins_dlg" : "free_extra_spins_dlg", {{"appear", kOne}});
}
void Report::ReportExtraSpinDlgClick(int digType, int type) {
  Send(digType != 0 ? "bonus_extra_spins_dlg" : "free_extra_spins_dlg", {{"click", Num(type)}});
}
void Report::ReportBonusGameMoreDlgShow() { Send("extra_bonusgame_dlg", {{"appear", kOne}}); }
void Report::ReportBonusGameMoreDlgClick(int type) { Send("extra_bonusgame_dlg", {{"click", Num(type)}}); }
void Report::ReportFreeGameMoreDlgShow() { Send("extra_freegame_dlg", {{"appear", kOne}}); }
void Report::ReportFreeGameMoreDlgClick(int type) { Send("extra_freegame_dlg", {{"click", Num(type)}}); }
// Keeps the fraction, unlike ReportMoneyGain: 12.5 is sent as "12.5".
void Report::ReportMoney(float value) { Send("money_number", {{"number", Num(value)}}); }
void Report::ReportDollarMultipleShow(bool isFree) {
  Send(isFree ? "dollar_multiple_free" : "dollar_multiple", {{"appear", kOne}});
}
void Report::ReportDollarMultipleClick(bool isFree, int type) {
  Send(isFree ? "dollar_multiple_free" : "dollar_multiple", {{"click", Num(type)}});
}

// The code is cast without a range check and turned back into the same number: 103 with amount 500
// is sent as "103" and "500".
void ReportAttributionCounter::AttributionReport(int code, int64_t amount) {
  Report::AttributionReport(static_cast<AttributionReportType>(code), static_cast<long long>(amount));
}

// Created on the first call and kept until the program ends, so callers must not delete it. It
// holds no channel itself; each report uses the one current at that moment.
ReportAttributionCounter* ReportAttributionCounter::Shared() {
  static ReportAttributionCounter counter;
  return &counter;
}
