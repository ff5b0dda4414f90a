#pragma once
// The bingo billboard of the main screen: the 5 x 5 cells (BingoItem
// children), the landing of egg prizes and their split-egg copies, the
// almost-complete markers, and the bingo payout sequence
// (ExcuteBingoProcess): lines light up, the logo shows, the reward box
// opens, every prize of the completed lines flies into it (the bonus game
// runs in the middle when a completed line crosses the centre), the reward
// dialog pays the totals, and the board is cleared.
//
// The rules and the saved state live in a BingoBillboardLogic shared with
// the board generation (BindLogic); without one bound the module keeps its
// own. Calls up to the slot controller are callbacks it sets.
//
// Restart safety: the payout is credited in the same frame as the board's
// saved state is emptied, and a bonus game's credit marks the round
// ("BingoBonusPaid"), so a restart at any step neither pays twice nor loses
// a credit: an unpaid complete line pays at the next check, without
// replaying a bonus game that was already credited.
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "features/bingo_billboard_logic.h"
#include "features/save_keys.h"

class BingoItem;
namespace engine {
class Text;
}

class BingoBillboardModule : public FBehaviour, public core::Service<BingoBillboardModule> {
 public:
  BingoBillboardModule();
  ~BingoBillboardModule() override;
  static BingoBillboardModule* instance() { return core::Service<BingoBillboardModule>::instance(); }

  // ---- scene objects (set by the screen) ----
  engine::Node* BingoLogo = nullptr;      // Animator "ani_binggo"
  engine::Node* BingoMiniLogo = nullptr;  // Animator "ani_chufa"
  engine::Node* BingoRewardBox = nullptr;
  engine::Text* BingoRewardMoneyTxt = nullptr;
  engine::Text* BingoRewardGoldTxt = nullptr;
  engine::Text* BingoRewardGiftTxt = nullptr;
  std::string BingoLineEffPrebs = "Effect/BingoLine";  // pooled template
  engine::Node* BingoEndAnim = nullptr;   // Animator "qingchang"

  // ---- calls up to the slot controller ----
  // Marks the reel cell (x, y) as one egg short of a line.
  std::function<void(int, int, bool)> SetAlmostTips;
  // Runs one bonus game and calls the continuation after it has been settled
  // and the screen has switched back. Unset: the bonus screen runs the game
  // by itself, without the controller's transition and play model.
  std::function<void(std::function<void()>)> EnterBonusGameFunc;
  // The split-egg skill's counter refresh and end.
  std::function<void()> UpdateSkillTimes;
  std::function<void()> UnActiatedSkill;

  void Start() override;

  // Shares the logic the board generation uses; refreshes every cell.
  void BindLogic(BingoBillboardLogic* logic);
  BingoBillboardLogic& Logic();

  // ---- used by the settlement ----
  BingoItem* GetBingoItem(int x, int y) const;
  // An egg from reel cell (x, y) has arrived: its prize joins the cell and,
  // while the split skill runs, copies fly to the neighbours. Saved at once.
  void InsertData(int x, int y, const CarringInfo& info);
  void SaveData();
  // The line check and, when a line is complete, the payout sequence;
  // `processEndFunc` receives the boxed bool isHitBingoAndBonus.
  void ExcuteBingoProcess(std::function<void(const std::any&)> processEndFunc);
  bool IsSKillSpiltActivating() const;
  int SkillSpiltRemainTime() const;
  void SetSkillSpiltRemainTime(int charges);
  // A payout sequence is running.
  bool IsBingoRunning() const { return mRunning; }

  // ---- the per-spin placement, for the board generation ----
  void CalcAvaiblePos(int eggCout) { Logic().CalcAvaiblePos(eggCout); }
  const std::vector<BoardPos>* GetFillPos() { return Logic().GetFillPos(); }
  const std::vector<BoardPos>& GetAvaiblePos() { return Logic().GetAvaiblePos(); }

  // ---- the payout sequence's state and steps ----
  std::vector<BingoLineConf> mBingoHitList;
  float mRewardGold = 0;
  float mRewardMoney = 0;
  float mRewardGift = 0;
  bool HasEnterBonusGameThisRound = false;

  void ExcuteBingoProcess_ShowBingoLine(std::function<void()> next);
  void ExcuteBingoProcess_ShowBingoLogo(std::function<void()> next);
  void ExcuteBingoProcess_ShowBingoReward(std::function<void()> next);
  void ExcuteBingoProcess_CalcReward(std::function<void()> next);
  void ExcuteBingoProcess_HideBingoReward(std::function<void()> next);
  void ExcuteBingoProcess_PopRewardDialog(std::function<void()> next);
  void ExcuteBingoProcess_Clear(std::function<void()> next);
  void EnterBonusGame();
  // Pauses (false) or resumes (true) every tween of the hit lines' cells.
  void BonusItemFly(bool resume);
  void AddRewardMoney(float v);
  void AddRewardGold(float v);
  void AddRewardGift(float v);
  static float CalcLineEffAngle(const BingoLineConf& line);

  // Name of the step running ("" when idle), for tests and the driver.
  const std::string& CurrentStep() const { return mStep; }

 private:
  void RegisterCells();
  void RefreshCells();
  void FlySplitCopy(const SplitCopy& copy);
  void OnCellArrived(BingoItem* item);
  void CheckCollectDone();
  // Credits nothing itself: empties the saved board and clears the marker,
  // in the frame of the credit.
  void CommitPayout();
  engine::Vec2 CellWorldPos(int x, int y) const;

  std::array<std::array<BingoItem*, 5>, 5> mBingoItemsList{};
  std::array<std::array<engine::Vec2, 5>, 5> mOrigin{};  // cells' anchored positions
  std::unique_ptr<BingoBillboardLogic> mOwnedLogic;
  BingoBillboardLogic* mLogic = nullptr;
  bool mRunning = false;
  bool mIsHitBingoAndBonus = false;
  std::string mStep;
  // Collect step.
  int mArrived = 0;
  int mExpected = 0;
  bool mBonusPending = false;
  std::function<void()> mCollectNext;
};
