#pragma once
// Totals of a simulation run. Every field is a whole number (gold, counts,
// money in micro-dollars), so the totals of several threads merge exactly.
#include <array>
#include <cstdint>
#include <map>

__extension__ typedef unsigned __int128 SimU128;

struct SimStats {
  // Win histogram buckets in multiples of the bet (per paid spin, free spins
  // it triggered included): 0, (0,0.5), [0.5,1), [1,2), [2,5), [5,10),
  // [10,25), [25,50), [50,100), [100,250), [250,inf).
  static constexpr int kBuckets = 11;
  static constexpr std::array<double, kBuckets - 1> kBucketLimits{0, 0.5, 1, 2, 5, 10, 25, 50, 100, 250};
  static constexpr int kPhases = 3;  // paid spins 1-100, 101-1000, later of each journey

  uint64_t paidSpins = 0;
  uint64_t freeSpins = 0;
  int64_t totalBet = 0;
  int64_t lineWinBase = 0;  // gold credited by base-game lines
  int64_t lineWinFree = 0;  // gold credited at the end of free-spin sequences
  SimU128 sumSqWin = 0;     // squares of the per-paid-spin win (gold^2)
  uint64_t hits = 0;        // paid spins with a line win (free spins included)
  uint64_t baseHits = 0;    // paid spins whose own lines paid
  int64_t maxWin = 0;       // gold
  std::array<uint64_t, kBuckets> histogram{};
  std::array<int64_t, kPhases> phaseBet{};
  std::array<int64_t, kPhases> phaseWin{};

  uint64_t freeTriggers = 0;
  uint64_t freeSequenceSpins = 0;

  uint64_t bingos = 0;       // payouts
  uint64_t bingoLines = 0;   // complete lines paid
  int64_t bingoMoneyMicro = 0;
  int64_t bingoGold = 0;
  int64_t bingoGifts = 0;    // fragment items credited

  uint64_t bonusGames = 0;
  uint64_t bonusPicks = 0;
  int64_t bonusMoneyMicro = 0;
  int64_t bonusGold = 0;
  int64_t bonusGifts = 0;
  std::array<uint64_t, 4> jackpots{};  // Grand, Major, Minor, Mini
  int64_t jackpotMoneyMicro = 0;

  // Egg prizes placed on played boards, by carring type.
  struct EggPrize {
    uint64_t count = 0;
    int64_t amountMicro = 0;
  };
  std::map<int, EggPrize> eggPrizes;
  uint64_t eggs = 0;

  uint64_t journeys = 0;
  uint64_t topUps = 0;            // gold was not above the bet; refilled with "new_rewards"
  uint64_t bustJourneys = 0;      // journeys that needed a top-up
  uint64_t spinsToFirstBust = 0;  // summed over those journeys
  uint64_t guardFills = 0;        // generations ended by the filler guard

  void Merge(const SimStats& o) {
    paidSpins += o.paidSpins;
    freeSpins += o.freeSpins;
    totalBet += o.totalBet;
    lineWinBase += o.lineWinBase;
    lineWinFree += o.lineWinFree;
    sumSqWin += o.sumSqWin;
    hits += o.hits;
    baseHits += o.baseHits;
    if (o.maxWin > maxWin) maxWin = o.maxWin;
    for (int i = 0; i < kBuckets; ++i) histogram[i] += o.histogram[i];
    for (int i = 0; i < kPhases; ++i) {
      phaseBet[i] += o.phaseBet[i];
      phaseWin[i] += o.phaseWin[i];
    }
    freeTriggers += o.freeTriggers;
    freeSequenceSpins += o.freeSequenceSpins;
    bingos += o.bingos;
    bingoLines += o.bingoLines;
    bingoMoneyMicro += o.bingoMoneyMicro;
    bingoGold += o.bingoGold;
    bingoGifts += o.bingoGifts;
    bonusGames += o.bonusGames;
    bonusPicks += o.bonusPicks;
    bonusMoneyMicro += o.bonusMoneyMicro;
    bonusGold += o.bonusGold;
    bonusGifts += o.bonusGifts;
    for (int i = 0; i < 4; ++i) jackpots[i] += o.jackpots[i];
    jackpotMoneyMicro += o.jackpotMoneyMicro;
    for (const auto& [t, e] : o.eggPrizes) {
      eggPrizes[t].count += e.count;
      eggPrizes[t].amountMicro += e.amountMicro;
    }
    eggs += o.eggs;
    journeys += o.journeys;
    topUps += o.topUps;
    bustJourneys += o.bustJourneys;
    spinsToFirstBust += o.spinsToFirstBust;
    guardFills += o.guardFills;
  }
};
