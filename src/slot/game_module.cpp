/*
 * Runs the slot screen from start-up through paid, automatic and free spins. The board a spin
 * lands on is generated beforehand, in Start or at the end of the previous settlement; DoSpin
 * takes the bet and rolls the reels towards it, and the last reel to stop starts the settlement.
 * Settlement is a chain of callbacks: eggs and bingo, then paylines, then scatters outside free
 * spins, then OnCalcResultEnd, which picks the next step and generates the next board. isFreeSpin,
 * freeSpinCounter, autoSpinCounter and PlayingModel steer that choice. A stage that does not call
 * its continuation stops the game with IsSpining still set.
 */
#include "slot/game_module.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/config_mgr.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/float_param.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "celebration/ui_dialog_ad_more_spin.h"
#include "celebration/ui_dialog_app_score.h"
#include "celebration/ui_dialog_big_win.h"
#include "celebration/ui_dialog_congra_free.h"
#include "celebration/ui_dialog_extra_reward.h"
#include "dialogs/ui_dialog_win.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/save_keys.h"
#include "economy/ui_dialog_ad_treasure.h"
#include "platform/platform_util.h"
#include "dialogs/ui_presenter.h"
#include "economy/const_lookup.h"
#include "engine/scheduler.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/ui_mask.h"
#include "platform/ab_presenter.h"
#include "platform/ad_presenter.h"
#include "platform/test_presenter.h"
#include "slot/game_ui.h"
#include "slot/logic_billboard.h"
#include "slot/main_reel.h"
#include "slot/save_keys.h"
#include "slot/slot_logic.h"
#include "slot/symbol.h"

using FrameConstants::SoundName;

namespace SlotDialogPath {
// These aliases take the paths from the dialog classes, so the path text has one owner and the
// calls below follow a change there.
inline constexpr const char* BigWin = UIDialogBigWin::Path;
inline constexpr const char* MegaWin = UIDialogMegaWin::Path;
inline constexpr const char* CongraFree = UIDialogCongraFree::Path;
inline constexpr const char* ExtraReward = UIDialogExtraReward::Path;
inline constexpr const char* Treasure = UIDialogADTreasure::Path;
inline constexpr const char* MoreSpin = UIDialogADMoreSpin::Path;
inline constexpr const char* RewardExhibition = DialogRewardExhibition::path;
inline constexpr const char* AppScore = UIDialogAppScore::Path;
}  // namespace SlotDialogPath

namespace {
void Sound(SoundName name) {
  if (AudioHelper* a = FBehaviour::Audio()) a->SoundPlay(name);
}
void StopSound(SoundName name) {
  if (AudioHelper* a = FBehaviour::Audio()) a->SoundStop(name);
}
// Like the helpers around it, this accepts a null node or a missing component and does nothing, so
// callers pass optional screen parts without testing them first.
void SetInteractable(engine::Node* n, bool on) {
  if (!n) return;
  if (auto* s = n->GetComponent<engine::Selectable>()) s->SetInteractable(on);
}
void Show(engine::Node* n, bool on) {
  if (n) n->SetActive(on);
}
void PlayState(engine::Node* n, const std::string& state) {
  if (!n) return;
  if (auto* a = n->GetComponentInChildren<engine::Animator>()) a->Play(state);
}
}  // namespace

// Constructor and destructor are defined here, where the types held by the unique_ptr members are
// complete; deleting those objects needs the full types.
GameModule::GameModule() = default;
GameModule::~GameModule() = default;

void GameModule::OnCreated() {}

// Without a logic object callers get a shared empty board instead of a null, so the returned
// reference can be used either way.
const SlotBoard& GameModule::Board() const {
  static const SlotBoard kEmpty;
  return mLogic ? mLogic->generator.board() : kEmpty;
}

// ------------------------------------------------------------ start-up

void GameModule::Start() {
  // 1. Home page and the audit status.
  Report::EnterHomePage();
  // A missing test presenter counts as audit mode, which keeps bonusRoll hidden until a presenter
  // says otherwise.
  auto audit = [] { return FBehaviour::Test() ? FBehaviour::Test()->isAudit() : true; };
  onEv(EventName::EV_AUDIT, [this, audit](const std::any&) {
    Report::auditSwitch(audit());
    Show(bonusRoll, !audit() && PlayingModel == PlayingModelType::BonusGame ? true : !audit());
  });
  Report::auditSwitch(audit());

  // 2. Virtual amounts of the item store.
  if (ItemPresenter* bag = Bag()) bag->InstallDefaultVirtualItemHook();

  // 3. The bet ladder.
  ReadBetList();
  ReadSkillSettings();

  // 5. The slot logic and the board features.
  try {
    ConfigMgr* cfg = config();
    if (!cfg) throw std::runtime_error("no configuration service");
    mLogic = std::make_unique<SlotLogic>(*cfg);
    // The cached texts are keyed by the address of a count row. New logic may bring rows at other
    // or reused addresses, so texts from an earlier one could be attached to the wrong row.
    mConfTexts.clear();
    // A billboard or bonus game that was set before Start is kept; an own one is made just for an
    // empty pointer, and the unique_ptr then holds it while the plain pointer is used everywhere
    // else.
    if (!BingoBillboard) {
      mOwnBillboard = std::make_unique<LogicBillboard>(*this, *mLogic);
      BingoBillboard = mOwnBillboard.get();
    }
    if (!BonusGame) {
      mOwnBonus = std::make_unique<LogicBonusGame>();
      BonusGame = mOwnBonus.get();
    }
    // The features must be in place before the first CalcResult further down, since the generator
    // works from them.
    mLogic->generator.SetFeatures(BingoBillboard->GenerationFeatures());
  } catch (const std::exception& e) {
    engine::Log::Error("GameModule: the slot cannot be built: {}", e.what());
    // Null logic is the mark of a failed build: Board returns the empty board, no board is
    // generated below, and DoSpin refuses to start.
    mLogic.reset();
  }
  onEv(EventName::EV_DIALOG_OPEN, [this](const std::any&) { OnPause(); });
  onEv(EventName::EV_DIALOG_CLOSE, [this](const std::any&) { OnResume(); });
  onEv(EventName::EV_WIN_DIALOG_SHOW, [this](const std::any&) { isWinDiaShow = true; });
  onEv(EventName::EV_TOTAL_WIN_ANIM, [this](const std::any&) { PlayTotalWinAnim(); });
  if (hooks.skillTutorialCheck) hooks.skillTutorialCheck();

  // A line win the last run evaluated but was left before paying.
  PayOwedLineWin();

  // 4. The first-run gift (after the board exists, so the screen is complete
  // behind the dialog).
  FirstRunGift();

  // 6. The last board, the next one, the base model.
  LoadResult();
  // LoadResult has just shown the board of the last run. This prepares a different one, the target
  // of the first spin, and mBoardReady tells DoSpin that it exists.
  if (mLogic) {
    try {
      mLogic->generator.PlayingModel = PlayingModel;
      mLogic->generator.CalcResult();
      mBoardReady = true;
    } catch (const std::exception& e) {
      engine::Log::Error("GameModule: board generation failed: {}", e.what());
    }
  }
  ChangePlayModel(PlayingModelType::Base);
  ShowSpinButton(true);
  mStarted = true;
}

// Splits the text at commas and keeps the entries that are positive finite numbers. "1, 5 ,x,10"
// becomes 1, 5 and 10: strtof skips leading blanks, the loop below skips trailing ones, and "x" is
// logged and dropped. Dropping an entry shifts the index of the bets after it, and the saved bet
// is such an index.
void GameModule::ReadBetList() {
  mBetList.clear();
  std::string text;
  try {
    text = ConstLookup::Str("bet_list");
  } catch (const std::exception& e) {
    engine::Log::Error("GameModule: {}", e.what());
    return;
  }
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    const char* b = part.c_str();
    char* end = nullptr;
    float v = std::strtof(b, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Written as !(v > 0) rather than v <= 0 so that NaN is rejected too. A non-blank character
    // after the number, as in "5x", leaves *end set and rejects the entry.
    if (end == b || (end && *end) || !(v > 0) || !std::isfinite(v)) {
      engine::Log::Error("Content error in const_value id bet_list: '{}' is not a positive number; skipped", part);
      continue;
    }
    mBetList.push_back(v);
  }
  if (mBetList.empty())
    engine::Log::Error("Content error in const_value id bet_list: no bet in '{}'; spins are refused", text);
}

// The remote value replaces skillSpinTimes just when the whole chain of settings exists and the
// number is not negative; otherwise the member keeps the value it had. SpinPopUp compares it with
// the time gathered in spinTimes.
void GameModule::ReadSkillSettings() {
  if (ABPresenter* ab = Ab())
    if (ab->commonAdCtg && ab->commonAdCtg->skill && ab->commonAdCtg->skill->spintimes >= 0)
      skillSpinTimes = static_cast<float>(ab->commonAdCtg->skill->spintimes);
}

void GameModule::FirstRunGift() {
  SaveSystem* save = Save();
  // Both paths end here, directly for a returning player and after the gift for a new one, so the
  // mask is lifted and the tutorial check runs in either case.
  auto finish = [this] {
    if (hooks.tutorialCheck) hooks.tutorialCheck();
    SetMask(false);
    CheckOpenGP();
  };
  // A missing flag reads as true, so a fresh save counts as a first run. Without a save system the
  // gift is skipped, as there would be no way to remember that it was given.
  if (!save || !save->LoadBool(SaveKeys::IsFirstEnterGame, true)) {
    finish();
    return;
  }
  float gift = 0;
  int giftInt = 0;
  // If the first read fails, gift and giftInt both stay 0: the dialog still opens, no gold is
  // added, and collecting still clears the first-run flag.
  try {
    gift = static_cast<float>(ConstLookup::Float("new_rewards"));
    giftInt = ConstLookup::Int("new_rewards");
  } catch (const std::exception& e) {
    engine::Log::Error("GameModule: {}", e.what());
  }
  engine::Ref<GameModule> self(this);
  auto collect = [self, giftInt, finish] {
    if (!self) return;
    // The gift and the flag go in the same frame: a restart neither repeats
    // nor loses the gift.
    if (ItemPresenter* bag = Bag(); bag && giftInt > 0) {
      auto source = bag->LedgerSource("new_player_gift");
      bag->AddGold(giftInt);
    }
    if (SaveSystem* s = Save()) s->Save(SaveKeys::IsFirstEnterGame, false);
    finish();
  };
  UIDialogWin::Param p;
  p.rewardGold = gift;
  p.callfunc = [collect](const std::any&) { collect(); };
  OpenDialogOr(SlotDialogPath::ExtraReward, p, collect);
}

// ------------------------------------------------------------ dialogs and delays

void GameModule::OpenDialogOr(const std::string& path, const std::any& param, std::function<void()> onRefused) {
  // A successful open returns from inside the try block, so onRefused is reached just when there
  // is no presenter or OpenDialog threw. Callers whose flow depends on an answer pass the same
  // step here that the dialog would have called, which keeps the game from waiting for a dialog
  // that is not there.
  try {
    UIPresenter* ui = uiPresenter();
    if (!ui) throw DialogError("no dialog presenter");
    ui->OpenDialog(path, param);
    return;
  } catch (const std::exception& e) {
    engine::Log::Warn("GameModule: dialog '{}' not shown ({}); going on", path, e.what());
  }
  // Handed to the delay helper with zero seconds instead of being called in place. A null
  // onRefused, as CostBet passes, means that nothing has to follow.
  if (onRefused) ExtendUtils::DoDelayCallBack(this, 0.f, std::move(onRefused));
}

// Runs an action after some game time and records it in mDelays, which lets OnPause, OnResume and
// PendingDelays reach it. A negative time counts as 0, an exception from the action is logged and
// goes no further, and without a world the action is dropped.
void GameModule::DelayCall(float seconds, std::function<void()> action) {
  engine::World* w = world();
  if (!w) return;
  // On the world's scheduler, so the chain of a spin keeps exact game time
  // whatever the frame length; paused (time left kept) while a dialog is open.
  engine::Scheduler& sched = w->scheduler();
  // The scheduler's handle is not known until Delay returns, after the lambda has been made, so
  // the lambda finds its own record by this key instead.
  const uint64_t key = ++mDelayKey;
  const auto handle = sched.Delay(this, std::max(0.f, seconds), [this, key, action = std::move(action)] {
    // The record goes before the action runs, so an action that calls DelayCall again leaves just
    // the new record behind.
    std::erase_if(mDelays, [key](const Delay& d) { return d.key == key; });
    try {
      if (action) action();
    } catch (const std::exception& e) {
      engine::Log::Error("GameModule::DelayCall: {}", e.what());
    }
  });
  // A step scheduled while a dialog is open has to start paused, because OnPause has already gone
  // through the list and would miss it.
  if (mPaused) sched.SetPaused(handle, true);
  mDelays.push_back({key, handle});
}

// Asks the scheduler about each recorded handle instead of trusting the size of mDelays, so a
// record whose timer is no longer pending does not keep IsIdle false.
size_t GameModule::PendingDelays() const {
  engine::World* w = world();
  if (!w) return 0;
  size_t n = 0;
  for (const Delay& d : mDelays) n += w->scheduler().Pending(d.handle) ? 1 : 0;
  return n;
}

// Stops the recorded delays and the reels. Steps started through ExtendUtils::DoDelayCallBack are
// not in mDelays and are not touched here. mPaused is a flag, not a count, so a single OnResume
// ends the pause.
void GameModule::OnPause() {
  mPaused = true;
  if (engine::World* w = world())
    for (const Delay& d : mDelays) w->scheduler().SetPaused(d.handle, true);
  for (auto& col : MainReels)
    for (MainReel* r : col)
      if (r) r->OnPause();
}

void GameModule::OnResume() {
  mPaused = false;
  if (engine::World* w = world())
    for (const Delay& d : mDelays) w->scheduler().SetPaused(d.handle, false);
  for (auto& col : MainReels)
    for (MainReel* r : col)
      if (r) r->OnResume();
}

// Despite its name, spinTimes gathers elapsed time, not a number of spins; SpinPopUp uses it to
// space out its offers.
void GameModule::FixedUpdate(float dt) { spinTimes += dt; }

// True when nothing is running or about to run: no spin, no free or automatic sequence, no pending
// delay and no dialog shown or queued. It stays false until Start has finished.
bool GameModule::IsIdle() const {
  if (!mStarted) return false;
  UIPresenter* ui = uiPresenter();
  bool dialog = ui && (ui->IsShowingDialog || ui->PendingCount() > 0);
  return !IsSpining && !isFreeSpin && autoSpinCounter <= 0 && PendingDelays() == 0 && !dialog;
}

// ------------------------------------------------------------ bet

void GameModule::SetBet(int index) {
  int n = static_cast<int>(mBetList.size());
  if (n == 0) {
    engine::Log::Error("GameModule::SetBet: the bet list is empty");
    return;
  }
  // An index outside the list is pulled to the nearest end, so with five bets 9 becomes 4 and -1
  // becomes 0. The corrected index is what gets saved.
  if (index < 0 || index >= n) {
    int clamped = std::clamp(index, 0, n - 1);
    engine::Log::Warn("GameModule: bet index {} is outside the bet list (0..{}); using {}", index, n - 1, clamped);
    index = clamped;
  }
  if (SaveSystem* s = Save()) s->Save(SaveKeys::LastBet, index);
  // The save holds the index, whereas the event carries the amount of the bet at that index.
  pushEv(EventName::EV_BET_CHANGE, floatParam{mBetList[static_cast<size_t>(index)]});
}

namespace {
// Clamps on reading as well, since the saved index may come from a longer bet list than the one
// now loaded. An empty list gives 0, which callers must not use as an index.
int SavedBetIndex(int count) {
  SaveSystem* s = FBehaviour::Save();
  int i = s ? s->LoadInt(SaveKeys::LastBet, 0) : 0;
  return count > 0 ? std::clamp(i, 0, count - 1) : 0;
}
}  // namespace

void GameModule::AddBet(int d) {
  int n = static_cast<int>(mBetList.size());
  int i = SavedBetIndex(n);
  // Steps stop at the ends instead of wrapping: with five bets, index 3 plus 5 gives 4, and index
  // 4 plus 1 stays 4. SetBet is called even when nothing moved, so the index is saved and the
  // event sent again.
  if ((d > 0 && i < n - 1) || (d < 0 && i > 0)) i = std::clamp(i + d, 0, std::max(0, n - 1));
  SetBet(i);
}

void GameModule::OnMaxBet() { SetBet(static_cast<int>(mBetList.size()) - 1); }
// With an empty list the index is 0 and the last index is -1, so both this and IsBetMin answer
// true.
bool GameModule::IsBetMax() { return SavedBetIndex(static_cast<int>(mBetList.size())) >= static_cast<int>(mBetList.size()) - 1; }
bool GameModule::IsBetMin() { return SavedBetIndex(static_cast<int>(mBetList.size())) <= 0; }

// Throws on an empty list, and callers choose what that means: CostBet refuses the spin, the
// payline stage goes on with a bet of 0, and DoCenterSpin reports 0.
float GameModule::GetCurBet() {
  if (mBetList.empty()) throw ContentError("const_value", "bet_list", "no bet in the list");
  return mBetList[static_cast<size_t>(SavedBetIndex(static_cast<int>(mBetList.size())))];
}

bool GameModule::CostBet() {
  float bet = 0;
  try {
    bet = GetCurBet();
  } catch (const std::exception& e) {
    engine::Log::Error("GameModule: spin refused: {}", e.what());
    return false;
  }
  ItemPresenter* bag = Bag();
  if (!bag) return false;
  // The balance must be greater than the bet: with 10 gold a bet of 10 opens the treasure dialog
  // and the spin is refused, while 10.5 gold is enough.
  if (static_cast<double>(bet) >= bag->GetGold()) {
    OpenDialogOr(SlotDialogPath::Treasure, std::any{}, nullptr);
    return false;
  }
  // The returned object is held in a local so that it is still alive while costGold runs; as an
  // unnamed temporary it would be gone before the gold moves.
  auto source = bag->LedgerSource("bet");
  bag->costGold(bet);
  return true;
}

// ------------------------------------------------------------ spin

void GameModule::ShowSpinButton(bool spin) {
  Show(btnSpin, spin);
  Show(btnStop, !spin);
  // The stop button appears disabled. OnReelsStartTurn enables it half a second into the roll.
  if (!spin) SetInteractable(btnStop, false);
}

void GameModule::SetMask(bool on) {
  if (UIMask* mask = UIMask::instance()) mask->SetMackEnable(on);
}

// Puts the screen back as it was before the spin. Clearing autoSpinCounter matters as well: a
// sequence that cannot pay its next bet ends here.
void GameModule::RefuseSpin() {
  IsSpining = false;
  autoSpinCounter = 0;
  ShowSpinButton(true);
  SetMask(false);
}

void GameModule::DoSpin() {
  // Cleared before the early returns, so that DoCenterSpin cannot report an earlier spin again
  // when this one is ignored or refused.
  mSpinReported = false;
  // A second request during a roll is ignored without RefuseSpin, which would clear the state of
  // the spin still running.
  if (IsSpining) return;
  if (!mBoardReady || !mLogic) {
    engine::Log::Error("GameModule: no board to spin onto");
    RefuseSpin();
    return;
  }
  IsSpining = true;
  if (ADPresenter* ad = Ad()) {
    try {
      ad->PlayInters(ADType::SPIN, {}, {}, {}, std::make_shared<ABCommonInterCtl>(ABType::SPIN));
    } catch (const std::exception& e) {
      engine::Log::Warn("GameModule: spin interstitial: {}", e.what());
    }
  }
  NeetToPopBankDlg = hooks.bankMayPop ? hooks.bankMayPop() : false;
  StopSound(SoundName::PAYLINE);
  Sound(SoundName::SPIN_CLICK);
  // Taken before the reels start, so the experience and report steps below rest on the kind of
  // spin that was requested. Free spins skip both.
  bool paid = !isFreeSpin;
  if (!OnReelsStartTurn()) {
    RefuseSpin();
    return;
  }
  if (paid) {
    if (hooks.addExperience) hooks.addExperience();
    if (hooks.playBankButtonAnim) hooks.playBankButtonAnim();
  }
  mSpinReported = paid;
  pushEv(EventName::EV_CLICK_SPIN);
}

// The entry for spins that are reported. mSpinReported is true just after a paid spin has really
// started, so refused, ignored and free spins end at the test below. The reported bet is cut to a
// whole number: 2.5 is sent as 2.
void GameModule::DoCenterSpin() {
  DoSpin();
  if (!mSpinReported) return;
  SaveSystem* s = Save();
  long long bet = 0;
  try {
    bet = static_cast<long long>(GetCurBet());
  } catch (const std::exception&) {
  }
  Report::EverySpin(s ? s->LoadInt(SaveKeys::TotalSpinNum, 0) : 0, bet);
}

bool GameModule::OnReelsStartTurn() {
  // The bet comes first: when it is refused, no highlight, counter or reel has been changed yet.
  if (!isFreeSpin && !CostBet()) return false;
  ClearSymbolHightLine();
  if (PlayingModel != PlayingModelType::Free) {
    if (SaveSystem* s = Save()) s->Save(SaveKeys::TotalSpinNum, s->LoadInt(SaveKeys::TotalSpinNum, 0) + 1);
    pushEv(EventName::EV_CHECK_GUIDECASHOUT);
  }
  mRollsCounter = 0;
  ShowAutoSpinList(false);
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y) {
      MainReel* reel = MainReels[x][y];
      // The centre cell keeps its fixed Wild and does not roll, which leaves 24 of the 25 reels.
      // OnReelRollEnd relies on that number to recognise the last one.
      if (!reel || (x == GameConst::CentreX && y == GameConst::CentreY)) continue;
      // Two arguments grow with the column, so the columns behave differently from left to right:
      // 0 and 25 for column 0, up to 0.4 and 33 for column 4.
      reel->DoCellRoll(
          static_cast<float>(x) * 0.1f, [this](int cx, int cy, Symbol* s) { UpdateSymbolInfo(cx, cy, s); },
          [this](Reel* r) { OnReelRollEnd(r); }, 1500, x * 2 + 25);
    }
  SetMask(true);
  pushEv(EventName::EV_ROLLING_START);
  ShowSpinButton(false);
  // The stop button takes taps once every reel is under way.
  engine::Ref<GameModule> self(this);
  // The test is repeated when the time is up, because the spin may be over or a reel may already
  // have stopped; in that case the button stays disabled.
  ExtendUtils::DoDelayCallBack(this, 0.5f, [self] {
    if (self && self->IsSpining && self->mRollsCounter == 0) SetInteractable(self->btnStop, true);
  });
  // Counters of 1000000 or more get an automatic stop. One second into the roll the stop button
  // starts a two-second scale animation, and when that ends OnAutoStop brings in the reels still
  // rolling. Both steps test the state again, since OnStop may have set the counter to 0 in
  // between.
  DelayCall(1.f, [this] {
    if (autoSpinCounter < 1000000 || !IsSpining) return;
    if (btnStop) {
      btnStop->rect().localScale = {0.8f, 0.8f};
      world()->tweens().Scale(btnStop, {1, 1}, 2.f);
    }
    DelayCall(2.f, [this] {
      if (IsSpining && mRollsCounter < 24 && autoSpinCounter >= 1000000) OnAutoStop();
    });
  });
  return true;
}

// Gives a rolling symbol its look. A column of 0 or more with a filled cell binds the symbol to
// the generated result; a negative column or an empty cell gets a passing look that plays no part
// in the settlement.
void GameModule::UpdateSymbolInfo(int x, int y, Symbol* symbol) {
  if (!symbol) return;
  if (symbol->iconAni) symbol->iconAni->SetActive(true);
  if (x >= 0 && mLogic) {
    if (const SymbolInfo* cell = mLogic->generator.board().Find(x, y)) {
      symbol->BoundSymbolInfo(*cell);
      return;
    }
  }
  int type = mLogic ? mLogic->generator.CalcResultSymbolDuringRolling(PlayingModel).type
                    : Symbol::Symbol_1 + Utils::CosmeticRange(0, 9);
  symbol->SetTransitionData(type, Utils::CosmeticRange(1, 2));
}

void GameModule::OnReelRollEnd(Reel* reel) {
  ++mRollsCounter;
  // The first 23 stops take this branch; the 24th, the last of the rolling reels, goes to the
  // other one and starts the settlement.
  if (mRollsCounter < 24) {
    Sound(SoundName::REEL_STOP);
    for (Symbol* s : reel->symbols) {
      const SymbolInfo* d = s ? s->GetData() : nullptr;
      if (!d) continue;
      bool special = true;
      if (d->type == Symbol::Scatter) {
        pushEv(EventName::EV_REEL_EGG_SHOWUP);
        Sound(SoundName::HEN);
      } else if (d->type == Symbol::Egg) {
        pushEv(EventName::EV_REEL_COIN_SHOWUP);
        Sound(SoundName::EGG_HIT);
      } else if (d->type == Symbol::Bonus) {
        pushEv(EventName::EV_REEL_FIREBALL_SHOWUP);
      } else {
        special = false;
      }
      if (special) {
        // Layer 10 also acts as a mark: the loop at the end of this method leaves symbols on that
        // layer alone, so a special symbol stays in front.
        s->SetCanvasLayer(10);
        s->ActivateCanvasLayer();
        s->RunAni("activated", -1);
      } else {
        s->RunAni("normal", 1);
      }
    }
  } else {
    SetInteractable(btnStop, false);
    // Every symbol back to its still look before settlement highlights the wins.
    for (auto& col : MainReels)
      for (MainReel* r : col)
        if (r)
          for (Symbol* s : r->symbols)
            if (s) s->RunAni("normal", 1);
    // Saved before the settlement, so a restart in the middle of it shows the board that was
    // rolled.
    SaveResult();
    // A copy is needed, because OnCalcResultEnd lets the generator replace its board with the next
    // one while this one is still on screen.
    mLanded = mLogic->generator.board();
    Sound(SoundName::REEL_STOP);
    engine::Ref<GameModule> self(this);
    ExtendUtils::DoDelayCallBack(this, 0.f, [self] {
      if (self) self->pushEv(EventName::EV_ROLLING_SPEEDUP_STOP);
    });
    ExecuteResultCalcProcess();
  }
  // Runs after each stop and gives the remaining symbols the drawing order of their cell, numbered
  // column by column as x * 5 + y: column 2, row 3 is cell 13.
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y)
      if (MainReels[x][y])
        for (Symbol* s : MainReels[x][y]->symbols)
          if (s && s->layerCtrlor.sortingOrder != 10) s->SetCanvasLayer(GetSymbolLayerOrder(x * 5 + y));
}

// The player's stop: it hurries the reels in and also ends an automatic sequence by clearing
// autoSpinCounter. OnAutoStop leaves the counter as it is, so the sequence goes on after the
// settlement.
void GameModule::OnStop() {
  Sound(SoundName::BUTTON);
  for (auto& col : MainReels)
    for (MainReel* r : col)
      if (r) {
        r->QuickRollToEnd(GameConst::RowCount);
        r->NeedToSpeedUp = false;
        r->StopSpeedUpAni();
      }
  SetInteractable(btnStop, false);
  autoSpinCounter = 0;
  if (btnStop) {
    // The scale tween started in OnReelsStartTurn must be stopped before the scale is reset, or it
    // would go on writing its own value over it.
    world()->tweens().KillTarget(btnStop);
    btnStop->rect().localScale = {1, 1};
  }
}

void GameModule::OnAutoStop() {
  for (auto& col : MainReels)
    for (MainReel* r : col)
      if (r) {
        r->QuickRollToEnd(3);
        r->NeedToSpeedUp = false;
        r->StopSpeedUpAni();
      }
  SetInteractable(btnStop, false);
}

void GameModule::SetAutoSpin(SelectType type) {
  switch (type) {
    case SelectType::Btn_FAST: autoSpinCounter = kFastAutoSpin; break;
    case SelectType::Btn_Infinity: autoSpinCounter = kInfinityAutoSpin; break;
    // For the remaining choices the enum value itself is used as the counter.
    default: autoSpinCounter = static_cast<int>(type); break;
  }
  ShowAutoSpinList(false);
  engine::Ref<GameModule> self(this);
  ExtendUtils::DoDelayCallBack(this, 0.5f, [self] {
    if (self) self->DoCenterSpin();
  });
}

void GameModule::ShowAutoSpinList(bool show) { Show(autoSpinList, show); }

void GameModule::ClearSymbolHightLine() {
  for (auto& col : MainReels)
    for (MainReel* r : col)
      if (r)
        for (Symbol* s : r->symbols)
          if (s && s->GetData()) s->SetHighLight(false);
  for (engine::Node* b : wildBadges) PlayState(b, "normal");
}

// Answers null for a cell off the board or without a reel, so callers can pass positions unchecked
// but have to test the result.
Symbol* GameModule::GetSymbol(int x, int y) {
  if (x < 0 || x >= GameConst::ColCount || y < 0 || y >= GameConst::RowCount || !MainReels[x][y]) return nullptr;
  return MainReels[x][y]->GetSymbol();
}

// ------------------------------------------------------------ saved board

std::string GameModule::SavedBoardText(const SlotBoard& b, ConfTexts* confTexts) {
  // There are two routes to the same text. Without a cache the JSON library writes it; with one
  // the text is put together by hand. A member added to or moved in to_json must be changed in the
  // manual part as well, or the two will differ.
  if (!confTexts) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    // Only filled cells: an empty one has no content to restore, and its
    // record would carry no meaningful position.
    for (int x = 0; x < GameConst::ColCount; ++x)
      for (int y = 0; y < GameConst::RowCount; ++y)
        if (const SymbolInfo* c = b.Find(x, y)) arr.push_back(*c);
    return arr.dump();
  }
  // The same text as above, cell by cell: the members in to_json's order,
  // numbers as the library writes them, each count row's text made once.
  std::string out;
  out.reserve(8192);
  out += '[';
  bool first = true;
  auto number = [&out](int v) {
    // Sixteen characters are enough for a 32-bit int, whose longest form, -2147483648, takes 11,
    // so the result of to_chars is not checked for an error.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  };
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y) {
      const SymbolInfo* c = b.Find(x, y);
      if (!c) continue;
      if (!first) out += ',';
      first = false;
      out += "{\"type\":";
      number(c->type);
      out += ",\"x\":";
      number(c->x);
      out += ",\"y\":";
      number(c->y);
      out += ",\"conf\":";
      if (c->conf) {
        // Many cells can share a count row, so its text is made at first use and then copied. The
        // key is the row's address: rows must neither move nor change while the cache is in use.
        auto it = confTexts->find(c->conf);
        if (it == confTexts->end()) it = confTexts->emplace(c->conf, nlohmann::ordered_json(*c->conf).dump()).first;
        out += it->second;
      } else {
        out += "null";
      }
      out += ",\"carring\":";
      // Written afresh for the cell, since what an egg carries belongs to that cell and not to a
      // shared row.
      if (c->carring)
        out += nlohmann::ordered_json(*c->carring).dump();
      else
        out += "null";
      out += '}';
    }
  out += ']';
  return out;
}

void GameModule::SaveResult() {
  SaveSystem* s = Save();
  if (!s || !mLogic) return;
  s->Save(SaveKeys::RollingResult, SavedBoardText(mLogic->generator.board(), &mConfTexts));
}

namespace {
// The count row a saved cell names, from the loaded tables.
const SymbolCountConf* FindConf(const SlotTables& t, const nlohmann::json& conf) {
  // A record that is not an object or has no text id gives null, and ParseSavedBoard then keeps
  // the cell without a count row.
  if (!conf.is_object() || !conf.contains("id") || !conf["id"].is_string()) return nullptr;
  std::string id = conf["id"].get<std::string>();
  if (const SymbolCountConf* c = t.countTable().Find(id)) return c;
  // The filler groups hold row copies of their own, which are searched after the main table; the
  // first copy with the id is taken.
  for (const auto& g : t.FillerGroups())
    for (const SymbolCountConf* c : g.copies)
      if (c && c->id == id) return c;
  return nullptr;
}
}  // namespace

// Fills the board cell by cell and throws at the first malformed one. Cells before it are already
// set by then, which is why LoadResult clears the board again when it catches the exception.
void GameModule::ParseSavedBoard(const std::string& text, const SlotTables& tables, SlotBoard& board) {
  nlohmann::json arr = nlohmann::json::parse(text);
  if (!arr.is_array()) throw std::runtime_error("not a list of cells");
  for (const auto& c : arr) {
    if (!c.is_object()) throw std::runtime_error("a cell is not an object");
    SymbolInfo info;
    info.type = eggline_json::Int(c.at("type"));
    info.x = eggline_json::Int(c.at("x"));
    info.y = eggline_json::Int(c.at("y"));
    // Checked before Set, because the positions come from saved text and Set should receive just
    // cells that exist on the board.
    if (info.x < 0 || info.x >= GameConst::ColCount || info.y < 0 || info.y >= GameConst::RowCount)
      throw std::runtime_error(fmt::format("cell ({}, {}) is off the board", info.x, info.y));
    // The id is looked up in the loaded tables and the saved copy of the row is not used, so a
    // restored cell points to a live row with the current values.
    if (c.contains("conf")) info.conf = FindConf(tables, c["conf"]);
    if (c.contains("carring") && !c["carring"].is_null()) info.carring = c["carring"].get<CarringInfo>();
    board.Set(info);
  }
}

void GameModule::LoadResult() {
  mLanded.ClearAll();
  SaveSystem* save = Save();
  std::string text = save ? save->LoadStr(SaveKeys::RollingResult, "") : "";
  if (!text.empty() && mLogic) {
    try {
      ParseSavedBoard(text, mLogic->tables, mLanded);
    } catch (const std::exception& e) {
      engine::Log::Error("GameModule: the saved board \"RollingResult\" cannot be read ({}); starting empty", e.what());
      mLanded.ClearAll();
    }
  }
  if (mLogic) {
    try {
      // The centre is set after the saved text has been read, so it becomes Wild whatever the save
      // held, and also when there was no save.
      mLanded.Set(GameConst::CentreX, GameConst::CentreY, Symbol::Wild, &mLogic->tables.CentreWildConf());
    } catch (const std::exception& e) {
      engine::Log::Error("GameModule: {}", e.what());
    }
  }
  ShowLandedBoard();
  // The saved index is passed on as it is; SetBet clamps it to the current list, saves the result
  // and announces the amount.
  int saved = save ? save->LoadInt(SaveKeys::LastBet, 0) : 0;
  DelayCall(0.1f, [this, saved] { SetBet(saved); });
}

void GameModule::ShowLandedBoard() {
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y) {
      MainReel* reel = MainReels[x][y];
      if (!reel) continue;
      reel->BoundResult(mLanded);
      int order = GetSymbolLayerOrder(x * 5 + y);
      for (Symbol* s : reel->symbols) {
        if (!s) continue;
        // Symbols that still have no data after BoundResult get a look drawn as for a rolling
        // reel, so no blank one is visible before the first spin.
        if (!s->GetData()) {
          int type = mLogic ? mLogic->generator.CalcResultSymbolDuringRolling(PlayingModelType::Base).type
                            : Symbol::Symbol_1 + Utils::CosmeticRange(0, 9);
          s->SetTransitionData(type, Utils::CosmeticRange(1, 2));
        }
        s->SetCanvasLayer(s->GetData() && s->GetData()->type == Symbol::Egg ? 10 : order);
      }
    }
}

// ------------------------------------------------------------ settlement

void GameModule::ExecuteResultCalcProcess() {
  // The number identifies this settlement. Egg callbacks keep the number they started with and
  // give up when it no longer matches, so a late flight cannot push a newer chain forward.
  ++mChainSerial;
  isWinDiaShow = false;
  engine::Ref<GameModule> self(this);
  // A step between the last calculation and the end. When the hook is set it takes over the
  // continuation and has to call it; otherwise OnCalcResultEnd is not reached.
  auto level = [self](std::function<void()> next) {
    if (!self) return;
    if (self->hooks.checkBigLevelRewardShow)
      self->hooks.checkBigLevelRewardShow(std::move(next));
    else
      next();
  };
  auto end = [self] {
    if (self) self->OnCalcResultEnd();
  };
  engine::Log::Debug("GameModule: settlement {} starts", mChainSerial);
  CalcResult_Egg([self, level, end] {
    if (!self) return;
    engine::Log::Debug("GameModule: settlement {}: bingo done, paylines", self->mChainSerial);
    self->CalcResult_Payline([self, level, end] {
      if (!self) return;
      engine::Log::Debug("GameModule: settlement {}: paylines done", self->mChainSerial);
      // Scatters are not evaluated during free spins, so a running sequence cannot be restarted or
      // have its counter overwritten by a new trigger.
      if (self->isFreeSpin)
        level(end);
      else
        self->CalcResult_Scatter([level, end] { level(end); });
    });
  });
}

// Sends each egg on the board to its bingo cell and runs the bingo process after the last one has
// landed. Arrivals are counted instead of timed: with three eggs, the third arrival makes 3 >= 3
// and calls proceed. Eggs that cannot fly are counted the same way.
void GameModule::CalcResult_Egg(std::function<void()> next) {
  const SlotBoard& board = mLogic->generator.board();
  mEggsExpected = 0;
  mEggsArrived = 0;
  mEggStageDelay = 0;
  mEggStageDone = false;
  int serial = mChainSerial;
  engine::Ref<GameModule> self(this);
  auto proceed = [self, next, serial] {
    if (!self || self->mChainSerial != serial) return;
    self->DelayCall(self->mEggStageDelay, [self, next] {
      if (!self) return;
      engine::Log::Debug("GameModule: settlement {}: eggs landed, bingo process", self->mChainSerial);
      self->BingoBillboard->ExcuteBingoProcess([next](const std::any&) { next(); });
    });
  };
  struct Egg {
    int x, y;
    CarringInfo carring;
  };
  std::vector<Egg> eggs;
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y) {
      const SymbolInfo& c = board.At(x, y);
      if (!board.IsEmpty(x, y) && c.type == Symbol::Egg) eggs.push_back({x, y, c.carring.value_or(CarringInfo{})});
    }
  // Set before the first flight starts; if it grew inside the loop, an early arrival could match a
  // count that is still too low and close the stage.
  mEggsExpected = static_cast<int>(eggs.size());
  for (const Egg& e : eggs) {
    auto arrive = [self, e, proceed, serial] {
      if (!self || self->mChainSerial != serial || self->mEggStageDone) return;
      // When the split skill is active at an arrival, the bingo process waits 1.5 seconds after
      // the last egg instead of starting with no delay.
      if (self->BingoBillboard->IsSKillSpiltActivating()) self->mEggStageDelay = 1.5f;
      self->BingoBillboard->InsertData(e.x, e.y, e.carring);
      // Saved at once: a restart keeps every prize that has landed.
      self->BingoBillboard->SaveData();
      if (++self->mEggsArrived >= self->mEggsExpected) {
        self->mEggStageDone = true;
        proceed();
      }
    };
    EffectDisplayer* fx = EffectDisplayer::instance();
    Symbol* sym = GetSymbol(e.x, e.y);
    engine::Node* target = BingoBillboard->GetBingoItem(e.x, e.y);
    // Without the effect layer, the icon or a target there is nothing to animate. The egg still
    // has to arrive, or the count would stay short and the settlement would hang.
    if (!fx || !sym || !sym->GetIcon() || !target) {
      ExtendUtils::DoDelayCallBack(this, 0.f, arrive);
      continue;
    }
    EffectDisplayer::ParamFlyGold p;
    p.startPos = sym->GetIcon()->rect().WorldCenter();
    p.endPos = target->rect().WorldCenter();
    p.endFunc = arrive;
    pushEv(EventName::EV_EFF_FLY_EGG, p);
  }
  BingoBillboard->SaveData();
  // No egg means no arrival to trigger proceed, so the bingo process is started directly.
  if (eggs.empty()) {
    mEggStageDone = true;
    BingoBillboard->ExcuteBingoProcess([next](const std::any&) { next(); });
  }
}

void GameModule::CalcPaylineResult() {
  mPaylineResultList = mLogic->evaluator.CalcPaylineResult(mLogic->generator.board());
}

float GameModule::ConstFloat(const char* id) { return static_cast<float>(ConstLookup::Float(id)); }

// Adds up the line wins, highlights the winning symbols and credits the total, with a dialog for
// large wins. Each route calls next once: at once when nothing was won, after the credit for a
// small win, and after the dialog's answer for a large one.
void GameModule::CalcResult_Payline(std::function<void()> next) {
  CalcPaylineResult();
  engine::Ref<GameModule> self(this);
  DelayCall(0.f, [self, next] {
    if (!self) return;
    GameModule& g = *self;
    float bet = 0;
    try {
      bet = g.GetCurBet();
    } catch (const std::exception& e) {
      // With no readable bet the stake stays 0, so the total is 0 and the chain continues without
      // a payment.
      engine::Log::Error("GameModule: {}", e.what());
    }
    const int L = static_cast<int>(g.mLogic->tables.Lines().size());
    float total = 0;
    bool centre = false;
    for (const PaylineInfo& line : g.mPaylineResultList) {
      float b = g.isFreeSpin && line.RunContainsCentre() ? 2.f : 1.f;
      // The bet is shared equally among the L lines of the table. A bet of 100 on 50 lines stakes
      // 2 a line, and a rate of 5 pays 10. In free spins a run through the centre pays double,
      // here 20.
      if (line.rewardConf && line.rewardConf->PaysGold() && L > 0)
        total += bet / static_cast<float>(L) * line.rewardConf->rate * b;
      for (int i = 0; i < line.rewardCount; ++i) {
        const SymbolInfo* c = line.rewardSymbolList[i];
        if (Symbol* s = g.GetSymbol(c->x, c->y)) s->SetHighLight(true);
      }
      if (line.RunContainsCentre()) centre = true;
    }
    if (centre)
      for (engine::Node* b : g.wildBadges) PlayState(b, "activated");
    if (!g.mPaylineResultList.empty())
      g.pushEv(EventName::EV_CALC_RESULT_PAYLINE, g.mPaylineResultList);
    g.mLastLineTotal = total;
    if (total <= 0) {
      next();
      return;
    }
    // Owed from now until the credit below (free-spin wins are not saved).
    if (!g.isFreeSpin)
      if (SaveSystem* s = g.Save()) s->Save(SaveKeys::OwedLineWin, total);
    ExtendUtils::DoDelayCallBack(&g, 1.2f, [self, next, total, bet] {
      if (!self) return;
      GameModule& g = *self;
      Sound(SoundName::PAYLINE);
      float mega = 0, big = 0;
      bool thresholds = true;
      try {
        // Both limits are multiples of the bet, so the same win can open a dialog at a low bet and
        // none at a high one. If either setting fails to load, the win is still paid, just without
        // a dialog.
        mega = g.ConstFloat("mega_win") * bet;
        big = g.ConstFloat("big_win") * bet;
      } catch (const std::exception& e) {
        engine::Log::Error("GameModule: {}; the win is paid without its dialog", e.what());
        thresholds = false;
      }
      // The win total is a float sum of line shares: a win meant to be
      // exactly on a threshold may land a rounding step below it.
      auto reaches = [total](float threshold) { return total >= threshold - std::fabs(threshold) * 1e-6f; };
      const char* path = nullptr;
      // The mega limit is tested first, because a win that passes the higher limit passes the
      // lower one too and would otherwise get the smaller dialog.
      if (thresholds && reaches(mega))
        path = SlotDialogPath::MegaWin;
      else if (thresholds && reaches(big))
        path = SlotDialogPath::BigWin;
      if (!path) {
        g.CreditLineWin(total, {}, false);
        g.DelayCall(0.f, next);
        return;
      }
      g.NeetToPopBankDlg = false;
      std::string p(path);
      g.DelayCall(0.5f, [self, next, total, p] {
        if (!self) return;
        // Shared by the copies of the callback, since the dialog and the refusal path both hold
        // one. The first answer sets it and later ones return, so the win is credited once.
        auto done = std::make_shared<bool>(false);
        auto credit = [self, next, total, done](const std::any& result) {
          if (!self || *done) return;
          *done = true;
          self->CreditLineWin(total, result, true);
          self->DelayCall(0.f, next);
        };
        UIDialogWin::Param param;
        param.rewardGold = total;
        param.callfunc = credit;
        self->OpenDialogOr(p, param, [credit] { credit(std::any{}); });
      });
    });
  });
}

// Pays a win that CalcResult_Payline recorded but CreditLineWin did not get to clear. The recorded
// amount is the plain line total, without a multiplier a win dialog might have added.
void GameModule::PayOwedLineWin() {
  SaveSystem* s = Save();
  ItemPresenter* bag = Bag();
  if (!s || !bag) return;
  const float owed = s->LoadFloat(SaveKeys::OwedLineWin, 0);
  if (owed == 0) return;
  // Cleared before the gold is added, so the same record cannot be paid a second time.
  s->Save(SaveKeys::OwedLineWin, 0.f);
  // NaN passes the test for 0 above and is caught here, together with negative and infinite
  // amounts.
  if (!(owed > 0) || !std::isfinite(owed)) {
    engine::Log::Error("Saved \"OwedLineWin\" {} is not an amount; dropped", owed);
    return;
  }
  engine::Log::Info("GameModule: the last run left a line win of {} unpaid; paying it now", owed);
  s->Save(SaveKeys::LastWinGold, owed);
  auto source = bag->LedgerSource("line_win");
  bag->AddGold(owed);
}

void GameModule::CreditLineWin(float total, const std::any& result, bool viaDialog) {
  float m = 1;
  // The pointer form of any_cast gives null instead of throwing. An empty result therefore means
  // x1 without a message, while a value of another type is logged and also paid as x1.
  if (const auto* f = std::any_cast<floatParam>(&result)) {
    m = f->value;
  } else if (result.has_value()) {
    engine::Log::Error("GameModule: a win dialog answered with something that is not a multiplier; paying x1");
  }
  // Zero, negative, NaN and infinite multipliers fall back to 1, so a bad answer cannot cancel the
  // win. A total of 30 with multiplier 2 becomes 60.
  if (!(m > 0) || !std::isfinite(m)) m = 1;
  total *= m;
  SaveSystem* s = Save();
  // Wins in free spins are gathered under key 0 and not paid here; EndFreeSequence credits the sum
  // in one go.
  if (isFreeSpin) {
    mFreeSpinWinList[0] += total;
    if (s) s->Save(SaveKeys::LastWinGold, mFreeSpinWinList[0]);
    pushEv(EventName::EV_FREE_SPIN_REWARD_CHANGE);
  } else {
    // The credit, "LastWinGold" and the owed win paid off in the same frame.
    if (s) {
      s->Save(SaveKeys::LastWinGold, total);
      s->Save(SaveKeys::OwedLineWin, 0.f);
    }
    if (ItemPresenter* bag = Bag()) {
      auto source = bag->LedgerSource("line_win");
      bag->AddGold(total);
    }
  }
  if (viaDialog)
    pushEv(EventName::EV_LAST_GOLD_CHANGE, false);
  else
    pushEv(EventName::EV_LAST_GOLD_CHANGE);
}

int GameModule::GetFreeCount(int count) {
  ConfigMgr* cfg = config();
  if (!cfg) throw ContentError("const_value", "free_spin", "no configuration");
  return PaylineEvaluator::GetFreeCount(*cfg, count);
}

// Counts the scatters and, when they earn free spins, marks the sequence as pending before going
// on. Too few scatters, an unreadable setting or a spin count of 0 lead straight to next, which
// leaves isFreeSpin false.
void GameModule::CalcResult_Scatter(std::function<void()> next) {
  const SlotBoard& board = mLogic->generator.board();
  std::vector<BoardPos> scatters;
  for (int x = 0; x < GameConst::ColCount; ++x)
    for (int y = 0; y < GameConst::RowCount; ++y)
      if (!board.IsEmpty(x, y) && board.At(x, y).type == Symbol::Scatter) scatters.push_back({x, y});
  int count = static_cast<int>(scatters.size());
  if (count < GameConst::FREE_ENTER_LIMIT) {
    next();
    return;
  }
  int spins = 0;
  try {
    spins = GetFreeCount(count);
  } catch (const std::exception& e) {
    engine::Log::Error("GameModule: {}; no free spins", e.what());
    next();
    return;
  }
  if (spins <= 0) {
    next();
    return;
  }
  NeetToPopBankDlg = false;
  ClearSymbolHightLine();
  engine::Ref<GameModule> self(this);
  DelayCall(0.4f, [self, scatters, spins, next] {
    if (!self) return;
    for (BoardPos p : scatters)
      if (Symbol* s = self->GetSymbol(p.x, p.y)) s->RunAni("activated", 1);
    self->DelayCall(1.f, [self, spins, next] {
      if (!self) return;
      // Set before next, because OnCalcResultEnd reads both fields. PlayingModel is not changed
      // yet, and that difference is how it tells a fresh trigger from a sequence already running.
      self->isFreeSpin = true;
      self->freeSpinCounter = spins;
      next();
    });
  });
}

// Plays the bonus game between two transition effects and returns to the earlier model before
// calling next. The caller's chain is held up until BonusGame reports its end through the callback
// given to StartGame.
void GameModule::EnterBonusGame(std::function<void()> next) {
  if (SaveSystem* s = Save()) s->Save(SaveKeys::EnterBingoTimes, s->LoadInt(SaveKeys::EnterBingoTimes, 0) + 1);
  engine::Ref<GameModule> self(this);
  auto effect = [self](std::function<void()> then) {
    if (!self) return;
    if (EffectDisplayer::instance()) {
      EffectDisplayer::ParamCallBack p;
      p.endFunc = std::move(then);
      self->pushEv(EventName::EV_EFF_BONUS_ENTER_EFFECT, p);
    } else {
      ExtendUtils::DoDelayCallBack(self.get(), 0.f, std::move(then));
    }
  };
  effect([self, effect, next] {
    if (!self) return;
    // The earlier model may be Free as well as Base, so it is remembered here and not assumed on
    // the way back.
    self->mModelBeforeBonus = self->PlayingModel;
    // A bonus game inside free spins must not lose the free-spin win.
    auto kept = self->mFreeSpinWinList;
    self->ChangePlayModel(PlayingModelType::BonusGame);
    self->BonusGame->StartGame([self, effect, next, kept](const std::any&) {
      effect([self, next, kept] {
        if (!self) return;
        self->ChangePlayModel(self->mModelBeforeBonus);
        // ChangePlayModel clears the win list, both on entering the bonus game and on the line
        // above, so the kept copy has to be put back after it.
        self->mFreeSpinWinList = kept;
        if (next) next();
        self->CheckOpenGP();
      });
    });
  });
}

// ------------------------------------------------------------ end of settlement

void GameModule::OnCalcResultEnd() {
  engine::Log::Debug("GameModule: settlement {} ends", mChainSerial);
  // Must be cleared before a follow-up spin begins, since DoSpin ignores requests while it is set.
  IsSpining = false;
  engine::Ref<GameModule> self(this);
  // There are three cases. Outside free spins, the next automatic spin is scheduled or the
  // controls are given back. In free spins with none left, more are offered or the sequence ends.
  // With some left, the next one follows, or the opening dialog is shown if the sequence has just
  // been triggered.
  if (!isFreeSpin) {
    if (autoSpinCounter <= 0) {
      SetMask(false);
      ShowSpinButton(true);
    } else {
      autoSpinCounter -= 1;
      DelayCall(1.f, [self] {
        if (self) self->DoCenterSpin();
      });
    }
  } else if (freeSpinCounter <= 0) {
    if (mPopFreeGameMoreTimeDialog) {
      NeetToPopBankDlg = false;
      ExtendUtils::DoDelayCallBack(this, 0.f, [self] {
        if (!self) return;
        // The offer of more free spins, once per sequence.
        auto answered = std::make_shared<bool>(false);
        UIDialogADMoreSpin::Param p;
        p.callfunc = [self, answered](const std::any&) {
          if (!self || *answered) return;
          *answered = true;
          self->mPopFreeGameMoreTimeDialog = false;
          int extra = 0;
          try {
            extra = ConstLookup::Int("free_spin_extre");
          } catch (const std::exception& e) {
            engine::Log::Error("GameModule: {}", e.what());
          }
          self->freeSpinCounter += extra;
          self->pushEv(EventName::EV_FREE_SPIN_COUNT_CHANGE);
          self->DelayCall(1.f, [self] {
            if (self) self->StartNextFreeSpin();
          });
        };
        p.closefunc = [self, answered] {
          if (!self || *answered) return;
          *answered = true;
          self->mPopFreeGameMoreTimeDialog = false;
          self->EndFreeSequence();
        };
        // If the dialog cannot be opened, the offer counts as declined and the sequence ends in
        // the normal way.
        auto decline = p.closefunc;
        self->OpenDialogOr(SlotDialogPath::MoreSpin, p, decline);
      });
    } else {
      EndFreeSequence();
    }
  } else {
    NeetToPopBankDlg = false;
    if (PlayingModel == PlayingModelType::Free) {
      DelayCall(1.f, [self] {
        if (self) self->StartNextFreeSpin();
      });
    } else {
      // A new sequence is allowed one offer of extra spins; both ways of answering that offer
      // clear this flag.
      mPopFreeGameMoreTimeDialog = true;
      isFreeOrBounsShow = true;
      ExtendUtils::DoDelayCallBack(this, 0.f, [self] {
        if (!self) return;
        Sound(SoundName::FREE_TRIGGER);
        auto once = std::make_shared<bool>(false);
        auto started = [self, once] {
          if (!self || *once) return;
          *once = true;
          self->isFreeOrBounsShow = false;
          auto first = [self] {
            if (self)
              self->DelayCall(1.f, [self] {
                if (self) self->StartNextFreeSpin();
              });
          };
          if (EffectDisplayer::instance()) {
            EffectDisplayer::ParamCallBack p;
            p.endFunc = first;
            self->pushEv(EventName::EV_EFF_FREE_ENTER_EFFECT, p);
          } else {
            first();
          }
          // The switch to the Free model comes after 0.75 seconds and the first spin waits at
          // least a full second, so that spin already runs under the new model.
          self->DelayCall(0.75f, [self] {
            if (!self) return;
            self->ChangePlayModel(PlayingModelType::Free);
            Report::ReportFreeGameStartTimes();
          });
        };
        UIDialogWin::Param p;
        // The field carries the number of free spins here, not an amount of gold.
        p.rewardGold = static_cast<float>(self->freeSpinCounter);
        p.callfunc = [started](const std::any&) { started(); };
        self->OpenDialogOr(SlotDialogPath::CongraFree, p, started);
      });
    }
  }
  pushEv(EventName::EV_CALC_RESULT_END);
  ExtendUtils::DoDelayCallBack(this, 0.3f, [self] {
    if (self) self->SpinPopUp();
  });
  if (hooks.skillTutorialCheck) hooks.skillTutorialCheck();
  try {
    // The board for the next spin is made now. The follow-up spins scheduled above wait on a
    // delay, so they find it ready. For a newly triggered sequence the model has not changed yet,
    // so its first board is made under the current one.
    mLogic->generator.PlayingModel = PlayingModel;
    mLogic->generator.Skill_1_activated = Skill_1_activated;
    mLogic->generator.CalcResult();
    mBoardReady = true;
  } catch (const std::exception& e) {
    // The board must not be spun onto after a failed generation; the next DoSpin sees this flag
    // and refuses, which also ends an automatic sequence.
    mBoardReady = false;
    engine::Log::Error("GameModule: board generation failed: {}", e.what());
  }
}

// The counter drops as the spin starts, so during a settlement it holds the spins still to come.
// Three spins go 3, 2, 1, 0, and the settlement that finds 0 is that of the third.
void GameModule::StartNextFreeSpin() {
  DoSpin();
  freeSpinCounter -= 1;
  pushEv(EventName::EV_FREE_SPIN_COUNT_CHANGE);
}

void GameModule::EndFreeSequence() {
  engine::Ref<GameModule> self(this);
  auto end = [self] {
    if (!self) return;
    self->isFreeSpin = false;
    Sound(SoundName::FREE_JIES);
    // Read here because FinishFreeSequence changes the model, which sets the list back to zero.
    float won = self->mFreeSpinWinList[0];
    if (won > 0) {
      // Credited once, before the summary shows.
      if (ItemPresenter* bag = Bag()) {
        auto source = bag->LedgerSource("free_spins");
        bag->AddGold(won);
      }
      // Guards against a second end callback, which would otherwise play the win animation again
      // and use up another automatic spin.
      auto finished = std::make_shared<bool>(false);
      auto finish = [self, finished] {
        if (!self || *finished) return;
        *finished = true;
        self->PlayTotalWinAnim();
        self->FinishFreeSequence();
      };
      DialogRewardExhibition::Param p;
      p.type = 1;
      p.itemlist = {Item{ItemType::GOLD, "", "", won}, Item{ItemType::MONEY, "", "", 0}};
      p.endFunc = finish;
      self->OpenDialogOr(SlotDialogPath::RewardExhibition, p, finish);
      return;
    }
    self->FinishFreeSequence();
  };
  if (EffectDisplayer::instance()) {
    EffectDisplayer::ParamCallBack p;
    p.endFunc = end;
    pushEv(EventName::EV_EFF_FREE_ENTER_EFFECT, p);
  } else {
    ExtendUtils::DoDelayCallBack(this, 0.f, end);
  }
}

void GameModule::FinishFreeSequence() {
  ShowSpinButton(true);
  // The model goes back to Base before an automatic sequence resumes, so the next paid spin is
  // counted in TotalSpinNum again.
  ChangePlayModel(PlayingModelType::Base);
  SetMask(false);
  ContinueAutoSpinAfterFree();
}

void GameModule::ContinueAutoSpinAfterFree() {
  // An auto spin that ran into free spins goes on after them.
  if (autoSpinCounter <= 0 || IsSpining) return;
  autoSpinCounter -= 1;
  engine::Ref<GameModule> self(this);
  SetMask(true);
  ShowSpinButton(false);
  DelayCall(1.f, [self] {
    if (self) self->DoCenterSpin();
  });
}

// ------------------------------------------------------------ play models

void GameModule::ChangePlayModel(PlayingModelType model) {
  PlayingModel = model;
  // The generator has its own copy of the model, and the two must change together because boards
  // and rolling symbols are drawn for the generator's model.
  if (mLogic) mLogic->generator.PlayingModel = model;
  // Each change of model starts the win totals at zero. A caller that needs them later has to copy
  // them first, as EndFreeSequence and EnterBonusGame do.
  mFreeSpinWinList = {{0, 0.f}, {1, 0.f}, {2, 0.f}};
  bool audit = Test() ? Test()->isAudit() : true;
  if (model == PlayingModelType::BonusGame) {
    Show(normalBillboard, false);
    Show(bonusGameArea, true);
    Show(bonusRoll, !audit);
    Show(betButtons, false);
    Show(background2, false);
    Show(background3, true);
    Report::ReportBonusStart();
  } else {
    Show(background3, false);
    Show(normalBillboard, true);
    Show(lastWinArea, true);
    Show(bottomBg, true);
    Show(headerBg, true);
    Show(bonusGameArea, false);
    Show(bonusRoll, !audit);
    bool free = model == PlayingModelType::Free;
    Show(background2, free);
    Show(betButtons, !free);
    if (middleBg)
      if (auto* a = middleBg->GetComponent<engine::Animator>()) a->Play(free ? "free" : "base");
  }
  pushEv(EventName::EV_CHANGE_PLAYING_MODEL, model);
}

// ------------------------------------------------------------ prompts and markers

void GameModule::SpinPopUp() {
  SaveSystem* s = Save();
  // Offers start after five counted spins; free spins do not add to TotalSpinNum.
  if (!s || s->LoadInt(SaveKeys::TotalSpinNum, 0) < 5) return;
  // An offer must not cover another prompt or a running spin. It is given up for now, and the end
  // of the next settlement tries again.
  if (mBigLevelIsShow || isFreeOrBounsShow || isBankDiaShow || isWinDiaShow || IsSpining) return;
  // Both entries always qualify; each is ready once enough time has passed.
  if (spinTimes < skillSpinTimes) return;
  bool splitRunning = hooks.isSplitSkillRunning && hooks.isSplitSkillRunning();
  bool moreRunning = hooks.isMoreSkillRunning && hooks.isMoreSkillRunning();
  // Keeps the split offer from coming twice in a row. After it was shown, lastSkill is 1 and the
  // turn is 1; if a running skill then passes the turn back to 0, this branch returns it to 1
  // without showing anything.
  if (lastSkill == 1 && autoDlgIndex == 0) {
    autoDlgIndex = 1;
  } else if (splitRunning || moreRunning) {
    // While a skill is running the turn changes but spinTimes is kept, so the next call can make
    // an offer without a new wait.
    autoDlgIndex = (autoDlgIndex + 1) % 2;
  } else {
    std::function<void()>& action = autoDlgIndex == 0 ? hooks.offerSplitSkill : hooks.offerMoreSkill;
    if (!action) return;  // no offer to show yet: the turn and the time stay
    spinTimes = 0;
    action();
    autoDlgIndex = (autoDlgIndex + 1) % 2;
    // Stores the turn after the switch: 1 means the split offer was the last one shown, 0 means
    // the other.
    lastSkill = autoDlgIndex;
  }
}

void GameModule::ClearSpinTimes(int index) {
  // Just the entry whose turn it is may restart the wait; a call for the other one changes
  // nothing.
  if (index != autoDlgIndex) return;
  spinTimes = 0;
  autoDlgIndex = (autoDlgIndex + 1) % 2;
}

void GameModule::CheckOpenGP() {
  SaveSystem* s = Save();
  if (!s) return;
  // Exactly one bingo entry is required, so the prompt is tied to the first bonus game, and the
  // saved flag keeps a later call from repeating it.
  if (s->LoadInt(SaveKeys::EnterBingoTimes, 0) != 1 || s->LoadBool(SaveKeys::AppScoreIsOpened, false)) return;
  // Saved before the dialog opens, so a refused dialog also counts as shown.
  s->Save(SaveKeys::AppScoreIsOpened, true);
  UIDialogAppScore::ParamAppScore p;
  p.openUrlfunc = [] {
    if (PlatformUtil* u = PlatformUtil::GetInstance()) u->OpenGP();
  };
  OpenDialogOr(SlotDialogPath::AppScore, p, nullptr);
}

void GameModule::SetAlmostTips(int x, int y, bool on) {
  if (x < 0 || x >= GameConst::ColCount || y < 0 || y >= GameConst::RowCount) return;
  auto& row = mAlmostObjDict[x];
  auto it = row.find(y);
  // The stored reference can be empty when its node was destroyed elsewhere. Such an entry counts
  // as no marker, and switching it on makes a new one.
  bool has = it != row.end() && it->second;
  if (on) {
    if (has) return;
    MainReel* reel = MainReels[x][y];
    engine::Node* parent = almostParent ? almostParent : (reel ? reel->node()->parent() : nullptr);
    if (!parent) return;
    engine::Node* marker = world()->CreateNode(fmt::format("Almost_{}_{}", x, y), parent);
    marker->rect().sizeDelta = reel ? reel->node()->rect().sizeDelta : engine::Vec2{150, 150};
    // The reel's size and position are copied so that the marker covers its cell; without a reel
    // it is 150 by 150 at the origin of the parent.
    marker->rect().anchoredPosition = reel ? reel->node()->rect().anchoredPosition : engine::Vec2{};
    if (AlmostAnimPref) AlmostAnimPref(marker);
    row[y] = engine::Ref<engine::Node>(marker);
  } else if (it != row.end()) {
    if (it->second) world()->Destroy(it->second.get());
    row.erase(it);
  }
}

bool GameModule::HasAlmostTip(int x, int y) const {
  // Uses find and not the index operator, which would add an empty row for the column and cannot
  // be used in a const method.
  auto r = mAlmostObjDict.find(x);
  if (r == mAlmostObjDict.end()) return false;
  auto it = r->second.find(y);
  return it != r->second.end() && it->second;
}

void GameModule::PlayTotalWinAnim() {
  GameUI* ui = GameUI::instance();
  if (!ui || !ui->total_win_tips) return;
  if (ui->TotalWin) ui->TotalWin->SetTrigger("hit");
  Sound(SoundName::WIN);
  // A new flash restarts the sprite sequence; an older one's steps are dropped.
  uint64_t serial = ++mTotalWinSerial;
  engine::Ref<GameModule> self(this);
  engine::Ref<engine::Image> tips(ui->total_win_tips);
  // The lit sprite appears after 0.6 seconds and the plain one returns 0.3 seconds later. Both
  // steps compare the serial, so an older flash cannot switch off the sprite of a newer one.
  ExtendUtils::DoDelayCallBack(this, 0.6f, [self, tips, serial] {
    if (!self || !tips || self->mTotalWinSerial != serial) return;
    tips->sprite = kTotalWinLitSprite;
    ExtendUtils::DoDelayCallBack(self.get(), 0.3f, [self, tips, serial] {
      if (!self || !tips || self->mTotalWinSerial != serial) return;
      tips->sprite = kTotalWinSprite;
    });
  });
}
