#pragma once
// Egg prizes. Every egg on the reels and every egg cracked in the bonus game
// carries one CarringInfo drawn from the "train_carring" table; the value of a
// jackpot kind is drawn when it is paid. Plain logic, no presentation; the
// slot controller owns one calculator and forwards its CalcCarring to it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/config_mgr.h"
#include "core/playing_model.h"
#include "economy/item_presenter.h"
#include "features/carring_info.h"

// Table "train_carring".
struct TrainCarringConf {
  std::string id;
  std::string type;  // an int in a string: 1 Money, 2 Gold, 3 Gift, 4 Jackpot, 1001..1004 jackpot kinds
  int reference_type = 0;
  std::string reference_amount_id;
  int weight = 0;
  std::vector<std::vector<float>> weight_factor;
  int weight_free = 0;
  std::vector<std::vector<float>> weight_factor_free;
  int weight_epic = 0;
  std::vector<std::vector<float>> weight_factor_epic;
  int not_netgain_appear = 0;
  int netgain_appear = 0;
};
EGGLINE_RECORD(TrainCarringConf, id, type, reference_type, reference_amount_id, weight, weight_factor, weight_free,
               weight_factor_free, weight_epic, weight_factor_epic, not_netgain_appear, netgain_appear)
using TrainCarringTable = KeyedTable<TrainCarringConf>;

class CarringCalculator {
 public:
  // One prize for the given play model; the audit status is read from the
  // world's audit-status holder (review mode when there is none).
  CarringInfo CalcCarring(PlayingModelType model);
  CarringInfo CalcCarring(PlayingModelType model, bool isAudit);
  // The same for an egg of the board being generated: `board` numbers the
  // generation (not 0), and the eggs of one board reuse the row weights,
  // since no balance changes while a board is generated.
  CarringInfo CalcCarringForBoard(PlayingModelType model, bool isAudit, uint64_t board);
  // A new number for CalcCarringForBoard (unique in the thread, never 0):
  // one per board generation, or per batch of prizes drawn while no balance
  // changes and no table is loaded.
  static uint64_t NewBatch();

  // Value of a jackpot kind (Grand..Mini), uniform in its configured range,
  // times the amount factor of the weight record named by the setting
  // "jackpot_weight_id" (when the setting exists), in whole cents (at least
  // one); 0 for any other type. The value does not depend on the play model.
  double GetGrandReward(int type);
  double GetGrandReward(int type, PlayingModelType) { return GetGrandReward(type); }

  // Weight of a row in a play model: factor (by the reference item's amount
  // against the scaled thresholds) x base weight, truncated.
  static int CalcWeightByPlayingModel(const TrainCarringConf& row, PlayingModelType model);

  // Reward id (the constant's value) that pays a Money/Gold/Gift prize;
  // empty for other types.
  static std::string RewardIdFor(int carringType, PlayingModelType model, bool isAudit);

  static bool IsAuditNow();

  // The setting naming the weight record that attenuates jackpot values.
  static constexpr const char* kJackpotWeightId = "jackpot_weight_id";
  // A cash prize in whole cents, never below one cent.
  static double WholeCents(double dollars);

 private:
  // A table row with what its draws need, resolved once per table load.
  struct Row {
    const TrainCarringConf* conf;
    int type;
    double coefficient = 1;         // the reference_amount_id setting, once read
    bool coefficientRead = false;
    // The factor list of each play model (Base, Free, BonusGame) with its
    // thresholds scaled once; not prepared when the scan could throw on it
    // (a row that is not a pair, a threshold that is not finite).
    struct Factors {
      bool ready = false;
      bool prepared = false;
      std::vector<double> threshold;
      std::vector<float> factor;
      // The last weight and the reference interval it holds in (empty at first).
      double lo = 1, hi = 0;
      int weight = 0;
    };
    std::array<Factors, 3> factors;
  };
  // Rebuilds the rows when a table may have changed since they were built.
  void Prepare();
  // The reward id that pays a prize of `carringType`, or nullptr.
  const std::string* RewardId(int carringType, PlayingModelType model, bool isAudit);

  uint64_t mStamp = UINT64_MAX;  // ConfigMgr load stamp the rows belong to
  std::vector<Row> mRows;
  // Rows of the first draw (by audit status) and of the jackpot-kind draw.
  std::vector<int> mPrizeRows[2];
  std::vector<int> mJackpotRows;
  // Reward ids read from "const_value": {setting id, its value}.
  std::vector<std::pair<const char*, const std::string*>> mRewardIds;

  // The draw prepared for one play model: the row weights as running
  // totals, the jackpot kinds' weights and the amount draws of the prize
  // types, with the balances they were read at.
  struct Prepared {
    uint64_t board = 0;  // the batch it was last used for (0: not prepared)
    bool audit = false;
    uint64_t stamp = 0;  // mStamp it was prepared at
    const ItemPresenter* bag = nullptr;  // the world's item store it read
    std::vector<int64_t> cum;  // running totals of the first draw's positive weights
    std::vector<const Row*> rows;  // the row of each running total
    int64_t total = 0;
    std::vector<int> jackpotWeights;  // computed when first needed
    bool jackpotReady = false;
    // The amount draws of the prize types (bit t: amounts[t] is ready).
    std::array<ItemPresenter::FirstAmount, 4> amounts{};
    unsigned amountReady = 0;
    // The reward ids of the prize types (bit t: rewardIds[t] is resolved).
    std::array<const std::string*, 4> rewardIds{};
    unsigned rewardIdReady = 0;
    // The balances its weights and amount draws were read at.
    BalanceRanges<6> holds;
  };
  std::array<Prepared, 3> mPrepared;  // Base, Free, BonusGame
  static size_t ModelIndex(PlayingModelType model);
  int Weight(Row& row, PlayingModelType model, Prepared& into);
  // True when `p`, prepared for an earlier batch, gives the same draw now:
  // same audit status, no table loaded, the same item store and every hold
  // (of the weights and of the amount draws prepared) still holding.
  bool StillHolds(Prepared& p, bool isAudit);
  CarringInfo Draw(PlayingModelType model, bool isAudit, uint64_t board);
};
