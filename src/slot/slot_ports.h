#pragma once
// What the slot controller asks of the board features it hands settlement to:
// the bingo billboard (egg landing, the bingo process) and the bonus pick
// game. The screen (or the billboard's own adapter) gives the controller an
// implementation; without one the controller plays with its built-in
// billboard on the slot logic (slot/logic_billboard.h).
//
// Also the hooks of features that sit beside the spin cycle (experience,
// level reward, piggy bank, tutorial, skill offers): each is optional and a
// missing one is a no-op, so the chain always completes.
#include <any>
#include <functional>

#include "engine/math.h"
#include "features/carring_info.h"
#include "slot/result_generator.h"

namespace engine {
class Node;
}

class IBingoBillboard {
 public:
  using ProcessEnd = std::function<void(const std::any&)>;  // receives the boxed bool isHitBingoAndBonus
  virtual ~IBingoBillboard() = default;
  // The cell an egg from reel cell (x, y) flies to (null: no art; the flight
  // then ends at once).
  virtual engine::Node* GetBingoItem(int x, int y) = 0;
  // The egg's prize has arrived at cell (x, y).
  virtual void InsertData(int x, int y, const CarringInfo& info) = 0;
  virtual void SaveData() = 0;
  // Checks the lines and pays complete ones; calls `end` exactly once.
  virtual void ExcuteBingoProcess(ProcessEnd end) = 0;
  virtual bool IsSKillSpiltActivating() const = 0;
  // Egg placement for board generation (the same board the process checks).
  virtual ResultGenerator::Features* GenerationFeatures() = 0;
};

class IBonusGame {
 public:
  virtual ~IBonusGame() = default;
  // Runs one pick game; `endFunc` is called once after its credits.
  virtual void StartGame(std::function<void(const std::any&)> endFunc) = 0;
};

// Optional hooks of the features around the spin cycle.
struct SlotHooks {
  std::function<void()> addExperience;                         // a paid spin started
  std::function<void(std::function<void()>)> checkBigLevelRewardShow;  // level reward check; must call next
  std::function<bool()> bankMayPop;                            // the piggy bank may open its dialog now
  std::function<void()> playBankButtonAnim;
  std::function<void()> tutorialCheck;                         // after the first-run gift
  std::function<void()> skillTutorialCheck;
  std::function<void()> offerSplitSkill;                       // between-spin prompts
  std::function<void()> offerMoreSkill;
  std::function<bool()> isSplitSkillRunning;
  std::function<bool()> isMoreSkillRunning;
};
