#pragma once
// The cash-out progress records and their rules. Everything here runs on the
// device: a record is a set of counters and a time stamp in the save store,
// nothing is sent anywhere and nothing is paid out.
//
//   CashoutDetailInfo   one record: an offer copy, its step (0..4), the
//                       targets set by each press and the queue time stamp
//   CashOutPage         one page's records: 11 channels x the page's offers
//   CashOutRecords      parse (with repair), serialise, make, load and save
//                       under "CashOutDatas_<page>"
//   CashOutRules        when a record is ready, what a press does, the guide
//                       test and the queue/countdown display of step 4
//
// The saved text is a JSON object {"Platform_0": [record, ...], ...,
// "Platform_10": [...]}; a record has the members conf, ScheduleStep,
// CashoutTime, NeedSpinTime, NeedWatchAdTime, NeedLevel, NeedTime, ChannelTag
// in that order and conf has redeem_type, type, amount, exchangeRate, icon,
// name, withdrawAmount, leftTimeId, withdrawIcon. Parsing a text that
// Serialize wrote gives back the same records, and serialising those gives
// back the same text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "economy/excel_reader.h"

class SaveSystem;

// The offer copied into a record. Like ExchangeTools, with the rate kept as
// a double so that it is written as the short decimal of the table ("0.0001").
struct CashOutConf {
  int redeem_type = 0;
  int type = 0;
  int amount = 0;
  double exchangeRate = 0;
  std::string icon;
  std::string name;
  int withdrawAmount = 0;
  std::string leftTimeId;
  std::string withdrawIcon;

  static CashOutConf From(const ExchangeTools& t);
  bool operator==(const CashOutConf&) const = default;
};

struct CashoutDetailInfo {
  CashOutConf conf;
  int ScheduleStep = 0;     // 0..4
  int64_t CashoutTime = 0;  // Unix seconds at which step 4 was entered; 0 before
  int NeedSpinTime = 0;
  int NeedWatchAdTime = 0;
  int NeedLevel = 0;
  int64_t NeedTime = 0;  // carried, never set
  int ChannelTag = 0;    // 0..10

  bool operator==(const CashoutDetailInfo&) const = default;
};

namespace CashOutConst {
inline constexpr int kChannels = 11;
inline constexpr int kSteps = 5;                     // 0..4
inline constexpr int64_t kQueueSeconds = 540000;     // 150 hours
inline constexpr int64_t kCreditSeconds = 604800;    // 7 days after CashoutTime
inline constexpr int kExtraSpins = 5;
inline constexpr int kExtraAds = 20;
inline constexpr int kNeedLevel = 100;
inline constexpr int kPageGold = 0;
inline constexpr int kPageMoney = 1;
}  // namespace CashOutConst

struct CashOutPage {
  std::array<std::vector<CashoutDetailInfo>, CashOutConst::kChannels> channels;
  bool operator==(const CashOutPage&) const = default;
  size_t LongestChannel() const;
};

class CashOutRecords {
 public:
  // "CashOutDatas_0" / "CashOutDatas_1".
  static const std::string& Key(int page);
  // The offers of a page, in table order: page 0 the gold offers, page 1 the
  // money offers (any type other than gold).
  static std::vector<ExchangeTools> OffersOf(const ExchangeToolsTable& table, int page);

  // Fresh records: every channel gets one step-0 record per offer.
  static CashOutPage Make(const std::vector<ExchangeTools>& offers);

  struct ParseResult {
    CashOutPage page;
    // What had to be rebuilt (empty when the text was sound). Each entry is
    // a short description for the log; it never quotes saved text.
    std::vector<std::string> repairs;
    bool repaired() const { return !repairs.empty(); }
  };
  // Reads a saved page. Records that cannot be read, or that hold a step
  // outside 0..4, are rebuilt from `offers` at the same position; missing
  // channels and missing offer positions are filled from `offers`; a record
  // whose step is sound keeps its step and counters even when its offer copy
  // is damaged (the offer is then taken from `offers`). Extra sound records
  // beyond the offer count are kept. Never throws.
  static ParseResult Parse(std::string_view text, const std::vector<ExchangeTools>& offers);

  // The saved text of a page. Appends to `out` after clearing it, so a
  // caller can reuse one buffer.
  static void Serialize(const CashOutPage& page, std::string& out);
  static std::string Serialize(const CashOutPage& page);

  // Reads the page from the save store, making or repairing its records
  // (saved at once, with the repair logged) when the key is empty or damaged.
  static CashOutPage Load(SaveSystem& save, int page, const ExchangeToolsTable& table);
  static void Store(SaveSystem& save, int page, const CashOutPage& records);
};

// The counters the steps wait for, read from the save store.
struct StepCounters {
  int spins = 1;   // "TotalSpinNum"
  int ads = 0;     // "AdRewardPlayTimes"
  int level = 1;   // "Level"
  double gold = 0;
  double money = 0;

  double BalanceFor(const CashOutConf& conf) const;
  // Reads spins (default 1), rewarded ads (default 0) and level (default 1)
  // without fixing a default in the save store's cache for other readers,
  // and the balances from the item store (0 without one).
  static StepCounters Read();
  // One saved counter; a never-written key gives `def` and is not cached.
  static int ReadCounter(const char* key, int def);
};

// The card rows of a queued record (step 4).
struct QueueView {
  enum RowState { Waiting = 0, InProgress = 1, Done = 2 };
  std::array<int, 3> rows{Done, Done, Done};
  int queueNumber = 0;         // 9000 at entry, one less each minute, 0..9000
  bool showCountdown = false;  // the credit countdown is still running
  int64_t remaining = 0;       // seconds, 0..kCreditSeconds
  int64_t elapsed = 0;         // seconds, 0..kCreditSeconds
};

namespace CashOutRules {
// Ready to take a press: step 0 when the balance covers the price, 1..3 when
// the counter has reached its target; never in step 4.
bool IsReady(const CashoutDetailInfo& r, const StepCounters& c);
// The guide finger of a card: ready, except a gold offer in step 0.
bool ShowsCardGuide(const CashoutDetailInfo& r, const StepCounters& c);
// The guide finger of the main button: any record of the money page ready,
// not counting step-0 records whose offer is not money.
bool ShowsMainGuide(const CashOutPage& moneyPage, const StepCounters& c);

// The requirement and the counter of steps 1..3 (spins, ads, level).
int Requirement(const CashoutDetailInfo& r);
int Counter(const CashoutDetailInfo& r, const StepCounters& c);

// What a press changes on the record (the payment itself is the caller's,
// made in the same frame): step 0 sets NeedSpinTime, 1 NeedWatchAdTime,
// 2 NeedLevel, 3 CashoutTime = now; each moves one step. Returns false and
// changes nothing in step 4.
bool Advance(CashoutDetailInfo& r, const StepCounters& c, int64_t now);

// The queue and countdown display of a step-4 record at `now`. A clock moved
// backwards reads as the moment of the request, one moved far forwards as
// the end: every figure stays within its range.
QueueView EvaluateQueue(int64_t cashoutTime, int64_t now);
// "{0}D {1}:{2}:{3}": whole days, then hours, minutes, seconds, two digits each.
std::string FormatCountdown(int64_t seconds);
}  // namespace CashOutRules
