#pragma once
// The item store and reward engine. Owns every amount the player holds
// (gold, money, fragment kinds), writes each change straight to the
// preferences store under "item:<type>", announces it on the event bus and
// reports gold and money income through an IAttributionCounter. Draws random
// rewards from the "item", "weight", "reward" and "rate" tables, with weights
// and amounts that shrink as the balance of an item grows (attenuation).
//
// One instance per world (core::Service, reached through FBehaviour::Bag()).
// Balances are kept in double precision in memory so that whole gold amounts
// stay exact up to the cap; the stored keys are floats.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "core/attribution_counter.h"
#include "core/fbehaviour.h"
#include "core/service.h"
#include "core/utils.h"
#include "economy/balance_ranges.h"
#include "economy/item_records.h"

class ItemPresenter : public FBehaviour, public core::Service<ItemPresenter> {
 public:
  static constexpr double kMaxGold = 1000000000.0;

  // Fills the amount store from the preferences store and reads the money
  // band record "reportGameMoneyRange".
  void OnCreated() override;

  // ---- amounts ----
  bool HasStoredAmount(int type) const { return m_items.count(type) > 0; }
  // Stored amount; else the virtual hook's answer; else 0.
  double getItemAmount(int type) const {
    if (type == ItemType::GOLD && mGold) return *mGold;
    if (type == ItemType::MONEY && mMoney) return *mMoney;
    return OtherItemAmount(type);
  }
  double GetGold() const;   // ContentError when GOLD is not countable
  double GetMoney() const;  // ContentError when MONEY is not countable

  // Adds the whole part of `gold` (toward zero), caps at kMaxGold; stores,
  // pushes "EV_GOLD_CHANGE", reports 102 with the whole amount.
  void AddGold(double gold);
  // Adds `money` (no cap, no floor); stores, pushes "EV_MONEY_CHANGE",
  // reports 103 with the amount truncated; records a newly reached band.
  void AddMoney(double money);
  // GOLD -> AddGold, MONEY -> AddMoney, else adds the whole part to a stored
  // type (ContentError when the type has no stored amount) and pushes
  // "EV_FLAGMENT_CHANGE" for fragments.
  void AddItemDataByType(int type, double amount = 1);
  // Subtracts and clamps at 0. costGold/SetGold/SetMoney store and push but
  // do not report.
  void costGold(double gold);
  void SetGold(double gold);
  void SetMoney(double money);

  using VirtualAmountFunc = std::function<double(int type)>;
  // A custom answer for the types without a stored amount (replaces the
  // game's default answers).
  void SetVirtualItemGetAmountFunc(VirtualAmountFunc func) {
    mVirtualItemGetAmountFunc = std::move(func);
    mDefaultVirtualAmounts = false;
  }
  // The game's answers: Gift = sum of the stored fragment amounts (kept up to
  // date as fragments change), SpinTime = saved "TotalSpinNum", Bet = the bet
  // of the saved "LastBet" position in "bet_list", anything else 0. Built
  // in, so that a weight look-up calls no std::function.
  void InstallDefaultVirtualItemHook();
  // With the default answers: SpinTime read from this counter instead of the
  // saved "TotalSpinNum" (a batch player keeps the count in a plain integer;
  // nullptr goes back to the saved count).
  void SetSpinCountSource(const int* count) { mSpinCount = count; }
  // The same for Bet: read from this value instead of "bet_list" at the
  // saved "LastBet" (a batch player playing one bet; nullptr goes back).
  void SetBetSource(const double* bet) { mBetSource = bet; }

  // Saving. By default every change is stored at once under "item:<type>",
  // booked in the ledger and announced on the event bus (the game). A batch
  // player (the simulator) turns that off: the balances then change in
  // memory only, and SaveAll stores each changed amount, books its net
  // change since the last save (source "batch") and announces it once.
  void SetSaveEachChange(bool each);
  void SaveAll();

  void SetAttributionCounter(IAttributionCounter* counter) { mCounter = counter; }

  // ---- ledger ----
  // Every change of gold, money or a fragment kind is appended to the store's
  // ledger with the source in force: callers name it for the duration of a
  // scope (`auto s = Bag()->LedgerSource("bet");`); unnamed changes are "other".
  class SourceScope {
   public:
    SourceScope(ItemPresenter& store, const char* source) : store_(&store), previous_(store.mLedgerSource) {
      store.mLedgerSource = source;
    }
    ~SourceScope() { store_->mLedgerSource = previous_; }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

   private:
    ItemPresenter* store_;
    const char* previous_;
  };
  [[nodiscard]] SourceScope LedgerSource(const char* source) { return SourceScope(*this, source); }
  const char* currentLedgerSource() const { return mLedgerSource; }
  // The balances that the ledger's entries add up to, by item type, minus the
  // stored balances: empty when they agree.
  std::map<int, double> LedgerDifferences() const;

  // Money bands already reached (persisted as "reportGameMoneyRange").
  const std::vector<int>& ReportedMoneyRanges() const { return m_report_money_range; }
  // Band of a money balance: 1..11, or 0 below 4000.
  static int MoneyBand(double balance);

  // ---- draws ----
  // Weighted pick: running totals in order, r uniform in 1..total, the first
  // position whose running total is >= r; -1 when the total is below 1.
  // Negative weights count as 0 (never chosen).
  // Works on any list of elements with an int member `w` (WeightItem) or on
  // plain weights. Does not allocate.
  template <class List>
    requires requires(const List& l) { static_cast<int64_t>(std::begin(l)->w); }
  static int randomByWeight(const List& list) {
    int64_t total = 0;
    for (const auto& e : list) total += e.w > 0 ? e.w : 0;
    if (total < 1) return -1;
    int64_t r = DrawOneTo(total);
    int64_t run = 0;
    int i = 0;
    for (const auto& e : list) {
      run += e.w > 0 ? e.w : 0;
      if (run >= r) return i;
      ++i;
    }
    return -1;
  }
  static int randomByWeight(std::span<const int> weights);
  static int randomByWeight(const std::vector<int>& weights) { return randomByWeight(std::span<const int>(weights)); }

  // Effective weight of a weight record (weight attenuation multiplies).
  int getWeightById(const std::string& weightId, double distributeAmount = 0) const;
  // Amount factor of a weight record (the last applicable rule decides).
  float calcAttenuation(const std::string& weightId, double distributeAmount = 0) const;
  // Fills in item.amount from the weight record item.wid.
  Item calcRewardItemAmount(Item item, double distributeAmount = 0) const;
  // Entries of a reward record without amounts. count 0 = from the record.
  std::vector<Item> calcRandomItems(const std::string& rewardId, int count = 0, bool isDuplicate = true) const;
  std::vector<Item> calcRandomItems(const std::string& rewardId, bool isDuplicate) const {
    return calcRandomItems(rewardId, 0, isDuplicate);
  }
  // Entries and their amounts; a batch sees the balance it is building.
  std::vector<Item> calcRewardItemWithAmount(const std::string& rewardId) const;
  // calcRewardItemWithAmount drawn `units` times in a row while no balance
  // changes (the gift units of one bingo payout), with the first item of
  // each draw merged into `list`: its amount is added to the item of the
  // same type already there, or the item is appended. The same draws in the
  // same order as `units` separate calls; the entry weights, which depend
  // only on the balances, are worked out once, and no item is built for a
  // unit whose type is already in the list.
  void AddFirstItemsOfDraws(const std::string& rewardId, int units, std::vector<Item>& list) const;
  // Amount of the first item of calcRewardItemWithAmount, 0 when it is empty.
  float calcFirstRewardAmount(const std::string& rewardId) const;

  // calcFirstRewardAmount in two steps, for a caller that draws many amounts
  // of one reward while no balance changes (the egg prizes of one board):
  // PrepareFirstRewardAmount resolves the reward (the id must outlive the
  // result) and works out what depends on the balances; DrawFirstRewardAmount
  // then draws one amount with the same distribution calcFirstRewardAmount
  // has at those balances. A result is valid until a balance changes or a
  // table is loaded.
  class FirstAmount {
    friend class ItemPresenter;

   public:
    // The balances it was worked out from: it is the same while they hold
    // (and no table is loaded).
    const BalanceRanges<4>& Reads() const { return reads; }

   private:
    const std::string* rewardId = nullptr;
    const void* entry = nullptr;  // the one entry of a one-entry reward (nullptr: the general path)
    int count = 0;                // its draws
    bool zero = false;            // its weight is 0: every draw gives 0
    float attenuation = 1;
    double rateAmount = 0;        // the amount its rate looks at
    bool rateFixed = false;       // the rate has one candidate at that amount: rateMul, no draw
    double rateMul = 1;
    uint64_t planStamp = 0;       // the plans it points into
    BalanceRanges<4> reads;
  };
  FirstAmount PrepareFirstRewardAmount(const std::string& rewardId) const;
  float DrawFirstRewardAmount(const FirstAmount& prepared) const;
  // True when PrepareFirstRewardAmount would give the same result now: no
  // table was loaded since and every balance it read is the same. A caller
  // that draws the amounts of several boards keeps one result while it holds.
  bool FirstAmountHolds(const FirstAmount& prepared) const;
  // The same for a caller that has just read the store's load stamp.
  bool FirstAmountHolds(const FirstAmount& f, uint64_t loadStamp) const {
    // The result is worked out from the tables and the balances read alone.
    if (f.planStamp != mPlanStamp || mPlanStamp != loadStamp) return false;
    return f.reads.Hold([this](int type) { return getItemAmount(type); });
  }
  // The converting draw.
  std::vector<Item> calcRewardItemWithAmountAndFinal(const std::string& rewardId) const;
  std::vector<Item> convertRandomItemToConfirmItem(const Item& item) const;
  // Multiplier of a rate record at `amount`; 1 when the rate id is unknown.
  // ContentError when the record gives a zero total weight at that amount.
  double calcRate(double amount, const std::string& rateId) const;
  // A stored amount read at start: a non-finite one reads as 0 and one
  // beyond the bounds as the bound, logged with the key.
  static double SaneStoredAmount(int type, double stored);
  // The saved money-band record "reportGameMoneyRange": a JSON list of
  // whole numbers (the parse throws on anything else) and its text.
  static std::vector<int> ParseMoneyRange(const std::string& text);
  static std::string MoneyRangeText(const std::vector<int>& bands);
  static int getRateWeight(const std::vector<std::vector<double>>& damping, double amount, int64_t max,
                           std::string_view rateId = "");

 private:
  // Appends the change of `type` from `before` to its stored amount now.
  void Record(int type, double before);
  const char* mLedgerSource = "other";

  // A weight record and what it leads to, resolved once per table load so
  // that a draw does no id look-up and no text parsing.
  struct WeightPlan {
    const std::string* wid = nullptr;  // the weight id (key in "weight")
    const WeightConfig* conf = nullptr;
    const ItemConfig* item = nullptr;       // conf->itemid in "item", or nullptr
    std::optional<ContentError> itemFault;  // why `item` is missing
    int valMin = 0;                         // default_val: "n" -> [n, n], "min,max" -> [min, max]
    int valMax = 0;
    bool valRange = false;
    std::optional<ContentError> valFault;  // default_val does not parse
    // The attenuation rules with their thresholds worked out once (fraction
    // x reference in single precision, as the scan computes them). A rule
    // that a scan could throw on (a row that is not a pair, a threshold that
    // is not finite) is not prepared and is scanned as written.
    struct Rule {
      const AttenuationConfig* rule = nullptr;
      int type = 0;  // the item type it looks at (0: the record's own item)
      bool prepared = false;
      std::vector<double> threshold;
      std::vector<float> factor;
    };
    std::vector<Rule> weightRules, amountRules;
    // The rate record (resolved once; nullptr when the id names none) and
    // its weights at the last amount it was looked at with.
    const RateConfig* rate = nullptr;
    mutable double rateAmount = std::numeric_limits<double>::quiet_NaN();
    mutable std::vector<int> rateWeights;
    mutable int ratePositive = 0, rateOnly = -1;
  };
  // A reward record with its weight entries resolved (weight_list order).
  struct RewardPlan {
    const RewardConf* conf = nullptr;
    std::vector<const WeightPlan*> entries;  // up to the first faulty entry
    std::optional<ContentError> fault;       // thrown on reaching entries.size()
    int singleEntryCount = 0;                // one entry, drawn this many times (0: otherwise)
  };
  // Rebuilds the plans when the tables may have changed.
  void SyncPlans() const;
  const WeightPlan& PlanOf(const std::string& weightId) const;
  const RewardPlan& RewardPlanOf(const std::string& rewardId) const;
  const RewardPlan& FindRewardPlan(const std::string& rewardId) const;
  int PlanWeight(const WeightPlan& p, double distributeAmount) const;
  float PlanAttenuation(const WeightPlan& p, double distributeAmount) const;
  // calcRewardItemAmount's amount for an item of `itemType` drawn from `p`.
  float PlanAmount(const WeightPlan& p, int itemType, double distributeAmount) const;
  // The same once the weight is known to be positive.
  float PlanAmountOfWeighted(const WeightPlan& p, int itemType, double distributeAmount) const;
  // calcRandomItems' draw: indexes into plan.entries, appended to `out`.
  void DrawEntries(const RewardPlan& plan, int count, bool isDuplicate, std::vector<int>& out) const;
  // calcRewardItemWithAmount's draw: calls onItem(entry, amount) for every
  // drawn entry whose amount is not 0, in draw order.
  template <class F>
  void DrawWithAmounts(const std::string& rewardId, F&& onItem) const;
  // DrawEntries' weights (entries of weight 0 left out), into mDrawCandidates
  // / mDrawWeights; throws the plan's fault after them.
  void EntryWeights(const RewardPlan& plan) const;
  // DrawEntries' count: the record's, or one drawn from its range.
  static int DrawCount(const RewardConf& reward);
  // DrawEntries' draws of `count` entries from those weights into `out`
  // (without repeats: each drawn entry leaves them).
  void DrawFromWeights(int count, bool isDuplicate, std::vector<int>& out) const;
  // The amounts of the entries in mDrawn, as DrawWithAmounts hands them out.
  template <class F>
  void AmountsOfDrawn(const RewardPlan& plan, F&& onItem) const;

  static int64_t DrawOneTo(int64_t total);
  void StoreAmount(int type);
  void AddStored(int type, double delta);
  double& Stored(int type, const char* what);
  const double& Stored(int type, const char* what) const;
  // factor scan of one rule: the factor of the first pair (from the last)
  // whose threshold the balance reaches, or nullopt.
  std::optional<float> ScanRule(const AttenuationConfig& rule, const WeightConfig& conf, int ownType,
                                double distributeAmount) const;
  std::optional<float> ScanRule(const WeightPlan::Rule& rule, const WeightConfig& conf, int ownType,
                                double distributeAmount) const;
  double PlanRate(const WeightPlan& p, double amount) const;
  // PlanRate's weights at `amount` (kept in the plan until the amount changes).
  void PlanRateWeights(const WeightPlan& p, double amount) const;
  static void PrepareRules(const std::vector<AttenuationConfig>& rules, float reference, std::vector<WeightPlan::Rule>& out);
  // Adds to `f` the interval of the balance a rule looks at within which
  // its scan finds the same pair (just the balance itself for a rule that
  // is scanned as written).
  void ReadOfRule(const WeightPlan::Rule& rule, int ownType, FirstAmount& f) const;
  std::vector<Item> ConvertItem(const Item& item, int depth) const;

  // The bet in force (ItemType::Bet): "bet_list" at the saved "LastBet".
  double CurrentBet() const;
  mutable uint64_t mBetStamp = UINT64_MAX;
  mutable std::vector<double> mBets;

  mutable uint64_t mPlanStamp = UINT64_MAX;  // ConfigMgr load stamp the plans belong to
  mutable std::unordered_map<std::string, WeightPlan> mWeightPlans;
  mutable std::unordered_map<std::string, RewardPlan> mRewardPlans;
  // The last few reward plans looked up, by the address of the id string.
  struct RecentPlan {
    std::string key;
    const RewardPlan* plan = nullptr;
  };
  mutable std::array<std::pair<const std::string*, RecentPlan*>, 8> mRecentPlans{};
  mutable std::array<RecentPlan, 8> mRecentStore;
  mutable size_t mRecentNext = 0;
  // reused by the draws (never across a nested draw)
  mutable std::vector<int> mDrawWeights, mDrawCandidates, mDrawn;
  mutable std::vector<std::pair<int, double>> mDrawGiven;

  std::map<int, double> m_items;
  // Direct pointers to the gold and money amounts (map nodes stay put).
  double* mGold = nullptr;
  double* mMoney = nullptr;
  // The same for the first fragment kinds (type FragmentFirst + i; nullptr
  // when not stored), and whether Gift and Bet have stored amounts of their own.
  std::array<double*, 16> mFragmentSlots{};
  bool mFragmentsInSlots = false;  // every stored fragment kind has a slot
  bool mGiftStored = false, mBetStored = false;
  double OtherItemAmount(int type) const;
  double mFragmentSum = 0;  // the stored fragment amounts, summed in type order
  void SumFragments();
  // Called after every change of a stored amount: stores, books and
  // announces it, or marks it for SaveAll in batch mode.
  void Changed(int type, double before, std::string_view event);
  bool mSaveEachChange = true;
  std::vector<std::pair<int, double>> mUnsaved;  // batch mode: (type, amount at the last save)
  std::vector<int> m_report_money_range;
  bool mDefaultVirtualAmounts = false;
  const int* mSpinCount = nullptr;
  const double* mBetSource = nullptr;
  VirtualAmountFunc mVirtualItemGetAmountFunc;
  IAttributionCounter* mCounter = nullptr;
};
