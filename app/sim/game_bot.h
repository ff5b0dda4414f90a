#pragma once
// The whole-game bot: plays the real game headless (loading scene, then
// "MainGame" with the same GameModule, dialogs, simulated SDK, ads and
// offers as the window) with a policy for every choice a player makes, one
// world per thread. Time is warped: the bot looks at the game and acts at
// fixed steps of game time ("ticks"), and each tick is played as one or more
// frames, so a run with long frames acts at the same game times as a run
// with 1/60 s frames.
//
// Every figure is gathered from what the game itself does: credits and
// debits from the currency ledger (by source), dialogs from the dialog
// presenter, ads from the SDK's play requests, levels and counters from the
// saved keys.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/prefs.h"

struct GameBotOptions {
  enum class Policy { ClaimAll, CloseAll };
  uint64_t players = 20;
  uint64_t spinsPerPlayer = 1000;
  uint64_t seed = 1;
  int threads = 1;
  Policy policy = Policy::ClaimAll;
  int betIndex = 0;      // the bet (the highest bet when raising)
  int betRaise = 0;      // > 0: before each spin play the highest bet up to betIndex with gold >= betRaise x bet
  bool autoSpin = false; // spin with the game's auto spin instead of a tap per spin
  double tick = 0.25;    // game seconds between two looks of the bot
  double frame = 0.25;   // frame length (tick / frame whole)
  int curvePoints = 20;  // gold balance samples over a journey (plus the start)
  double startMoney = 0; // money the profile holds before the first start (to measure pacing near a price)
  double startGoldBets = 0; // > 0: gold the profile holds before the first start, in bets of --bet-index
  std::string sdkJson = R"({"ready_after":0.5,"preload":{"after":0.2}})";
};

// Totals of one bet index. Whole numbers (gold, counts, micro-dollars), so
// totals merge exactly.
struct GameBetStats {
  uint64_t paidSpins = 0;
  int64_t betGold = 0;                          // gold staked
  std::map<std::string, int64_t> gold;          // net gold by ledger source (the bet not included)
  std::map<std::string, int64_t> moneyMicro;    // net money by source, micro-dollars
  std::map<std::string, int64_t> fragments;     // net fragment pieces by source
  void Merge(const GameBetStats& o);
};

struct GameStats {
  static constexpr int kCashSteps = 4;  // the presses of the cash-out card: step 0 -> 1 ... 3 -> 4
  uint64_t players = 0;
  uint64_t paidSpins = 0;
  uint64_t freeSpins = 0;
  // Bingo payouts (each run of the billboard's payout chain, in paid and in
  // free spins alike) and bonus games played, as the player sees them.
  uint64_t bingos = 0;
  uint64_t bonusGames = 0;
  int64_t playMillis = 0;  // game time from the main screen to the journey's end
  std::map<int, GameBetStats> byBet;
  int64_t levelsGained = 0;
  int64_t moneyEarnedMicro = 0;  // positive money credits
  uint64_t ads = 0;
  std::map<std::string, uint64_t> adsByPlacement;
  uint64_t dialogs = 0;
  std::map<std::string, uint64_t> dialogsByName;
  uint64_t topUpPlayers = 0;      // players that met the gold top-up dialog
  uint64_t spinsToFirstTopUp = 0; // paid spins before it, summed over those players
  int64_t millisToFirstTopUp = 0;
  uint64_t outOfGold = 0;  // journeys that ended early: no gold for the lowest bet
  uint64_t stalls = 0;     // journeys that ended early: a dialog or chain never let go
  // The cheapest money offer's cash-out card: players that could make each
  // press, and the paid spins and play time until then.
  std::array<uint64_t, kCashSteps> cashReached{};
  std::array<uint64_t, kCashSteps> cashSpins{};
  std::array<int64_t, kCashSteps> cashMillis{};
  int cashOfferAmount = 0;
  // Milestones of a journey ("first_top_up", "cash_price" (the cheapest
  // money offer's price covered), "level_5", "level_20"): per player the
  // paid spins and play time when it was first met, kNotMet when it was not
  // met within the journey. Kept sorted (each list on its own).
  static constexpr int64_t kNotMet = INT64_MAX;
  struct Milestone {
    std::vector<int64_t> spins;
    std::vector<int64_t> millis;
  };
  std::map<std::string, Milestone> milestones;
  static const std::vector<std::string>& MilestoneNames();
  // Gold balance at each checkpoint of a journey, one entry per player.
  std::vector<std::vector<int64_t>> curve;
  std::vector<uint64_t> curveSpins;  // paid spins at each checkpoint
  // The slowest journey (wall seconds x 1000) and its paid spins.
  int64_t slowestJourneyMillis = 0;
  uint64_t slowestJourneySpins = 0;

  void Merge(const GameStats& o);
};

// Plays journeys one after another on the calling thread.
class GameBot {
 public:
  explicit GameBot(const GameBotOptions& options);
  ~GameBot();
  // Plays the journeys of players first .. first + count - 1 (each seeded
  // from the run's seed and its number); adds each paid spin to `progress`.
  void Run(uint64_t first, uint64_t count, std::atomic<uint64_t>& progress);
  const GameStats& stats() const { return mStats; }

  // One journey, returning its saved state (every key) at the end; for tests.
  std::unordered_map<std::string, engine::PreferencesStore::Value> PlayOne(uint64_t player,
                                                                           std::atomic<uint64_t>& progress);

 private:
  struct Journey;
  GameBotOptions mOptions;
  GameStats mStats;
};

// The seed of player `n` of a run.
uint64_t GameBotPlayerSeed(uint64_t runSeed, uint64_t player);
