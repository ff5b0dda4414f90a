#pragma once
// The slot controller: owns the 5 x 5 board of cell reels, the bet ladder,
// the spin cycle, the play models (base game, free spins, bonus game), auto
// spin, the free-spin sequence, the settlement chain run when the last reel
// lands, and the prompts between spins. One per main scene (Service).
//
// Spin: DoSpin pays the bet (strictly more gold than the bet is needed, else
// the gold top-up dialog opens and nothing moves), rolls the 24 outer reels
// onto the board generated in advance and, when the last one lands, saves the
// board ("RollingResult") and settles it: eggs fly to the billboard and the
// bingo process runs, paylines pay (big / mega win dialogs with their
// multiplier), scatters start free spins, the level reward check runs; the
// end-of-settlement step then goes on with auto or free spins or returns to
// idle and generates the next board.
//
// Waits that must stand still while a dialog is up use DelayCall, which is
// frozen between "EV_DIALOG_OPEN" and "EV_DIALOG_CLOSE" (so are the reels).
// A dialog that cannot be opened (no template) is logged and the chain goes
// on as if it had been closed at once, so play never stalls.
//
// What is saved when: the bet and the spin count when the spin starts; the
// landed board before settlement; a line win when it is credited (gold and
// "LastWinGold" in the same frame), and from its evaluation until then it is
// saved as owed ("OwedLineWin"), paid x1 at the next start if the game was
// left in between (a kill under a big-win dialog); free-spin wins are
// credited once, when the sequence ends (a sequence is not saved). Quitting
// mid-settlement therefore keeps every credit made so far, owes the line win
// not yet paid and never repeats one: settlement is not resumed on restart.
#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/ref.h"
#include "core/playing_model.h"
#include "slot/slot_board.h"
#include "slot/slot_ports.h"
#include "slot/slot_records.h"

class MainReel;
class Reel;
class Symbol;
class SlotLogic;
class LogicBillboard;
class LogicBonusGame;
namespace engine {
class Button;
class Node;
}  // namespace engine

class GameModule : public FBehaviour, public core::Service<GameModule> {
 public:
  GameModule();
  ~GameModule() override;

  // Auto-spin choices of the spin button's list.
  enum class SelectType : int { Btn_Infinity = 0, Btn_FAST = 1, Btn_10 = 10, Btn_50 = 50, Btn_100 = 100 };
  static constexpr int kFastAutoSpin = 9999999;
  static constexpr int kInfinityAutoSpin = 999999;

  // ---- set by the screen ----
  MainReel* MainReels[GameConst::ColCount][GameConst::RowCount] = {};
  engine::Node* btnSpin = nullptr;      // shown while idle
  engine::Node* btnStop = nullptr;      // shown while the reels roll
  engine::Node* autoSpinList = nullptr; // the auto-spin choices (SpinDropUpBoxScroll)
  engine::Node* almostParent = nullptr; // parent of the almost-bingo markers (the reels' node)
  // Screen parts switched per play model (any may be null).
  engine::Node* normalBillboard = nullptr;
  engine::Node* bonusGameArea = nullptr;
  engine::Node* bonusRoll = nullptr;
  engine::Node* betButtons = nullptr;
  engine::Node* background2 = nullptr;
  engine::Node* background3 = nullptr;
  engine::Node* lastWinArea = nullptr;
  engine::Node* headerBg = nullptr;
  engine::Node* bottomBg = nullptr;
  engine::Node* middleBg = nullptr;
  std::vector<engine::Node*> wildBadges;  // WildX1, WildX2
  // Dresses a new almost-bingo marker (the marker template).
  std::function<void(engine::Node* marker)> AlmostAnimPref;
  // Ports to the board features (the built-in ones when null).
  IBingoBillboard* BingoBillboard = nullptr;
  IBonusGame* BonusGame = nullptr;
  SlotHooks hooks;

  // ---- state ----
  PlayingModelType PlayingModel = PlayingModelType::Base;
  std::vector<float> mBetList;
  bool isFreeSpin = false;
  int freeSpinCounter = 0;
  int autoSpinCounter = 0;
  bool IsSpining = false;
  bool NeetToPopBankDlg = false;
  bool isFreeOrBounsShow = false;
  bool isWinDiaShow = false;
  bool isBankDiaShow = false;
  bool mBigLevelIsShow = false;
  bool mPopFreeGameMoreTimeDialog = false;
  std::map<int, float> mFreeSpinWinList{{0, 0.f}, {1, 0.f}, {2, 0.f}};
  int mRollsCounter = 0;
  bool Skill_1_activated = false;
  bool Skill_2_activated = false;
  // Between-spin prompts.
  int autoDlgIndex = 0;
  int lastSkill = -1;
  float spinTimes = 0;
  float skillSpinTimes = 60;  // A/B commonAdCtg.skill.spintimes when present

  void OnCreated() override;
  void Start() override;
  void FixedUpdate(float dt) override;

  // ---- spin ----
  void DoSpin();
  // DoSpin, then the spin report (a spin that did not start is not reported).
  void DoCenterSpin();
  bool OnReelsStartTurn();
  void OnStop();
  void OnAutoStop();
  void SetAutoSpin(SelectType type);
  void ShowAutoSpinList(bool show);

  // ---- bet ----
  void SetBet(int index);
  void AddBet(int delta);
  void OnMaxBet();
  bool IsBetMax();
  bool IsBetMin();
  // ContentError when the bet list is empty.
  float GetCurBet();
  bool CostBet();

  // ---- play models and delays ----
  void ChangePlayModel(PlayingModelType model);
  // A wait on game time that stands still while a dialog is open; an error
  // thrown by the action is logged.
  void DelayCall(float seconds, std::function<void()> action);
  void OnPause();
  void OnResume();
  bool IsPaused() const { return mPaused; }
  size_t PendingDelays() const;

  // ---- board ----
  Symbol* GetSymbol(int x, int y);
  void UpdateSymbolInfo(int x, int y, Symbol* symbol);
  void OnReelRollEnd(Reel* reel);
  void SaveResult();
  void LoadResult();
  // The saved "RollingResult" text of a board, and its reading: the cells
  // the text names are set on `board` (count rows found in `tables`);
  // throws std::exception on a text that cannot be read.
  // `confTexts` (optional) keeps each count row's text, which never changes
  // while its tables are loaded: the cells are then written without building
  // a JSON tree, in the same bytes.
  using ConfTexts = std::unordered_map<const SymbolCountConf*, std::string>;
  static std::string SavedBoardText(const SlotBoard& board, ConfTexts* confTexts = nullptr);
  static void ParseSavedBoard(const std::string& text, const SlotTables& tables, SlotBoard& board);
  const SlotBoard& Board() const;
  SlotLogic* Logic() const { return mLogic.get(); }
  void ClearSymbolHightLine();

  // ---- settlement ----
  void ExecuteResultCalcProcess();
  void CalcResult_Egg(std::function<void()> next);
  void CalcResult_Payline(std::function<void()> next);
  void CalcPaylineResult();
  void CalcResult_Scatter(std::function<void()> next);
  int GetFreeCount(int count);
  void EnterBonusGame(std::function<void()> next);
  const std::vector<PaylineInfo>& GetPayLineInfo() const { return mPaylineResultList; }
  // The end-of-settlement step.
  void OnCalcResultEnd();
  // The spin's payline total before any multiplier (for tests and the HUD).
  float LastLineTotal() const { return mLastLineTotal; }

  // ---- prompts and markers ----
  void SpinPopUp();
  void ClearSpinTimes(int index);
  void CheckOpenGP();
  void SetAlmostTips(int x, int y, bool isActivate);
  bool HasAlmostTip(int x, int y) const;
  // The total-win badge's flash: its animator's "hit", then the lit badge
  // 0.6 s later and the normal one again 0.3 s after that. Played when a
  // total lands in the last-win display (the end of a free-spin sequence,
  // the cash reward dialog's amount, announced by "EV_TOTAL_WIN_ANIM").
  void PlayTotalWinAnim();
  static constexpr const char* kTotalWinSprite = "Game/img/img_totalwin";
  static constexpr const char* kTotalWinLitSprite = "Game/img/img_totalwin_2";

  // True while nothing runs: no spin, no pending chain step, no dialog.
  bool IsIdle() const;

  // Opens a dialog through the queue; when it cannot be opened the refusal
  // is logged and `onRefused` runs instead (on the next frame).
  void OpenDialogOr(const std::string& path, const std::any& param, std::function<void()> onRefused);

 private:
  struct Delay {
    uint64_t key;
    uint64_t handle;  // the world scheduler's
  };
  void StartNextFreeSpin();
  void EndFreeSequence();
  void FinishFreeSequence();
  void ContinueAutoSpinAfterFree();
  void CreditLineWin(float total, const std::any& result, bool viaDialog);
  void PayOwedLineWin();
  void ShowSpinButton(bool spin);
  void SetMask(bool on);
  void ReadBetList();
  void ReadSkillSettings();
  void FirstRunGift();
  void ShowLandedBoard();
  void AfterStopFrame();
  void RefuseSpin();
  float ConstFloat(const char* id);

  std::unique_ptr<SlotLogic> mLogic;
  ConfTexts mConfTexts;  // of mLogic's tables
  std::unique_ptr<LogicBillboard> mOwnBillboard;
  std::unique_ptr<LogicBonusGame> mOwnBonus;
  SlotBoard mLanded;  // what the reels show (the last landed or restored board)
  std::vector<PaylineInfo> mPaylineResultList;
  std::vector<Delay> mDelays;  // waiting DelayCalls (paused while a dialog is open)
  uint64_t mDelayKey = 0;
  bool mPaused = false;
  bool mStarted = false;
  bool mBoardReady = false;
  bool mEggStageDone = false;
  bool mSpinReported = false;
  float mLastLineTotal = 0;
  int mEggsExpected = 0;
  int mEggsArrived = 0;
  float mEggStageDelay = 0;
  PlayingModelType mModelBeforeBonus = PlayingModelType::Base;
  std::map<int, std::map<int, engine::Ref<engine::Node>>> mAlmostObjDict;
  engine::Vec2 mAlmostEffOrgin{};
  float mAlmostEffOffsetX = 0;
  float mAlmostEffOffsetY = 0;
  int mChainSerial = 0;  // counts settlements, for the log
  uint64_t mTotalWinSerial = 0;
};
