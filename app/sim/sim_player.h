#pragma once
// One simulated player per thread: a headless world of its own (in-memory
// preferences, the core services, the item store and the audit-status holder)
// and the game's own logic without presentation: board generation, payline
// settlement, scatters and free-spin sequences, egg prizes, the bingo
// billboard and its payout, and the bonus game with the extra-picks offer
// accepted. Saved counters ("TotalSpinNum", the billboard's spin steps,
// "EnterBingoTimes") move exactly as in the game.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim_stats.h"

struct SimOptions {
  uint64_t spins = 1000000;
  uint64_t seed = 1;
  int threads = 1;   // worker threads
  int streams = 0;   // independent streams of the run (0: one per thread); the result depends on these, not on the threads
  int betIndex = 0;
  uint64_t spinsPerPlayer = 0;  // 0 = one journey per thread
  bool acceptExtraFreeSpins = false;
  int showBoards = 0;  // print the first N paid boards of thread 0 on standard error
};

// Each player is written by its own thread at every spin (the statistics):
// cache-line aligned so that two players never share a line.
class alignas(64) SimPlayer {
 public:
  SimPlayer(const SimOptions& options, uint64_t seed, bool first = false);
  ~SimPlayer();
  // Plays `spins` paid spins (free spins come on top); adds each finished
  // paid spin to `progress`. Throws ContentError on bad content.
  void Run(uint64_t spins, std::atomic<uint64_t>& progress);
  const SimStats& stats() const { return mStats; }

 private:
  struct Journey;
  void NewJourney();
  void PaidSpin();
  // Settles the current board: eggs, bingo, lines; returns the line win
  // (gold, float as the game totals it).
  float Settle(bool isFreeSpin);
  void RunBonusGame();

  SimOptions mOptions;
  uint64_t mSeed;
  int mShowBoards = 0;
  SimStats mStats;
  std::array<SimStats::EggPrize, 8> mEggFast{};
  SimStats::EggPrize& EggPrizeTally(int type);
  std::unique_ptr<Journey> mJourney;
};
