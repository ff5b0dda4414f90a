/*
 * Shows the 5 x 5 bingo board and plays a payout from the line check through to the emptied board.
 * Egg prizes go into both the rules object and the matching display cell, and the board is saved
 * at each landing. When ExcuteBingoProcess finds complete lines it runs seven timed steps, each
 * starting the next through a callback. The reward totals are summed from the display cells as
 * they reach the reward box, so display and rules must hold the same prizes. The cells have to be
 * registered before anything moves, because flights and clean-up return them to the positions
 * recorded then.
 */
#include "features/bingo_billboard_module.h"

#include <climits>
#include <fmt/format.h>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/format.h"
#include "core/save_system.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/tween.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/bingo_item.h"
#include "features/bonus_game_module.h"
#include "features/feature_dialogs.h"
#include "fx/effect_displayer.h"

using FrameConstants::SoundName;

namespace {
void Play(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
engine::Animator* AnimOf(engine::Node* n) { return n ? n->GetComponentInChildren<engine::Animator>(true) : nullptr; }
void PlayAnim(engine::Node* n, const std::string& state) {
  if (auto* a = AnimOf(n)) a->Play(state, 0.f);
}
// Switches the node on as well, because ShowBingoReward hides the three total texts; each one
// reappears with the first amount of its kind.
void ShowText(engine::Text* t, const std::string& s) {
  if (!t) return;
  t->node()->SetActive(true);
  t->SetText(s);
}
}  // namespace

BingoBillboardModule::BingoBillboardModule() = default;
BingoBillboardModule::~BingoBillboardModule() = default;

// ---------------------------------------------------------------- set-up

void BingoBillboardModule::Start() {
  // Cells come first: the refresh at the end of Start writes into the registered items, and the
  // recorded origins must be the layout positions, taken before any flight.
  RegisterCells();
  Logic();
  SetSkillSpiltRemainTime(0);
  if (BingoRewardBox) BingoRewardBox->SetActive(false);
  if (BingoLogo) BingoLogo->SetActive(false);
  if (BingoEndAnim) BingoEndAnim->SetActive(false);
  RefreshCells();
}

// Fills the [x][y] lookup and records each cell's resting position. If two items carry the same
// coordinates, the later one replaces the earlier. Positions without an item stay empty, which is
// why users of the lookup test for null.
void BingoBillboardModule::RegisterCells() {
  std::vector<BingoItem*> items;
  node()->GetComponentsInChildren<BingoItem>(items, true);
  for (BingoItem* item : items) {
    if (!BingoBillboardLogic::OnBoard(item->X, item->Y)) {
      engine::Log::Error("bingo cell {} has position ({}, {}) off the board; ignored", item->node()->Path(), item->X,
                         item->Y);
      continue;
    }
    mBingoItemsList[static_cast<size_t>(item->X)][static_cast<size_t>(item->Y)] = item;
    mOrigin[static_cast<size_t>(item->X)][static_cast<size_t>(item->Y)] = item->transform().anchoredPosition;
  }
}

// Creates the rules object on first use unless BindLogic has already supplied one. mLogic is set
// only after Init returns, so when Init throws, the next call starts again with a fresh object
// instead of using a half-loaded one.
BingoBillboardLogic& BingoBillboardModule::Logic() {
  if (!mLogic) {
    // The tables are a start-up requirement: Init throws a ContentError
    // naming the missing one. A damaged saved board reads as empty (logged).
    mOwnedLogic = std::make_unique<BingoBillboardLogic>();
    mOwnedLogic->Init();
    mLogic = mOwnedLogic.get();
  }
  return *mLogic;
}

// Switches to a rules object owned by the caller, which must outlive its use here, and drops the
// own one. The equality test also keeps the reset from destroying the object being bound. The
// cells are redrawn because the new board may hold other prizes.
void BingoBillboardModule::BindLogic(BingoBillboardLogic* logic) {
  if (!logic || logic == mLogic) return;
  mLogic = logic;
  mOwnedLogic.reset();
  RefreshCells();
}

void BingoBillboardModule::RefreshCells() {
  if (!mLogic) return;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      if (BingoItem* item = mBingoItemsList[static_cast<size_t>(x)][static_cast<size_t>(y)])
        item->SetData(mLogic->GetData(x, y));
}

BingoItem* BingoBillboardModule::GetBingoItem(int x, int y) const {
  if (!BingoBillboardLogic::OnBoard(x, y)) return nullptr;
  return mBingoItemsList[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

// Falls back to the billboard's own centre when no cell is registered there, so effects still get
// a usable position.
engine::Vec2 BingoBillboardModule::CellWorldPos(int x, int y) const {
  BingoItem* item = GetBingoItem(x, y);
  return item ? item->transform().WorldCenter() : transform().WorldCenter();
}

// The two queries answer false and 0 while no logic exists, without creating it; the setter does
// create it.
bool BingoBillboardModule::IsSKillSpiltActivating() const { return mLogic && mLogic->IsSKillSpiltActivating(); }
int BingoBillboardModule::SkillSpiltRemainTime() const { return mLogic ? mLogic->SkillSpiltRemainTime : 0; }
void BingoBillboardModule::SetSkillSpiltRemainTime(int charges) { Logic().SkillSpiltRemainTime = charges; }

// ---------------------------------------------------------------- landing

void BingoBillboardModule::InsertData(int x, int y, const CarringInfo& info) {
  if (!BingoBillboardLogic::OnBoard(x, y)) {
    engine::Log::Error("egg prize for cell ({}, {}) off the billboard; ignored", x, y);
    return;
  }
  // The rules decide first and their result drives the rest. A prize for the centre is refused
  // there, so the display must skip it too, or the payout, which reads the display cells, would
  // differ from the saved board.
  InsertResult r = Logic().InsertData(x, y, info);
  if (!BoardPos{x, y}.IsCentre())
    if (BingoItem* item = GetBingoItem(x, y)) item->AddCarring(info);
  // Saved at each landing, so a restart right after a spin still shows the
  // prizes of that spin.
  SaveData();
  if (!r.split) return;
  Play(SoundName::SPLIT_EGG);
  // The copies are not on the board yet: the rules only list them, and each is added and saved
  // when its own flight lands. The charge, however, is already spent at this point.
  for (int i = 0; i < r.copyCount; ++i) FlySplitCopy(r.copies[static_cast<size_t>(i)]);
  // The remaining count is refreshed before the skill is reported as ended, so listeners see the
  // last charge go first.
  if (UpdateSkillTimes) UpdateSkillTimes();
  if (r.skillEnded && UnActiatedSkill) UnActiatedSkill();
}

// Applies one copy to rules and display together at the end of its flight. The copy is captured by
// value because the InsertResult it comes from is gone by then. Without an effect displayer it
// lands at once, inside this call.
void BingoBillboardModule::FlySplitCopy(const SplitCopy& copy) {
  engine::Ref<BingoBillboardModule> self(this);
  auto land = [self, copy] {
    if (!self) return;
    self->Logic().AddCarring(copy.to.x, copy.to.y, copy.info);
    if (BingoItem* item = self->GetBingoItem(copy.to.x, copy.to.y)) item->AddCarring(copy.info);
    self->SaveData();
  };
  if (!EffectDisplayer::instance()) {
    land();
    return;
  }
  EffectDisplayer::ParamFlyGold p;
  p.startPos = CellWorldPos(copy.from.x, copy.from.y);
  p.endPos = CellWorldPos(copy.to.x, copy.to.y);
  p.endFunc = land;
  pushEv(EventName::EV_EFF_FLY_EGG, p);
}

void BingoBillboardModule::SaveData() { Logic().SaveData(); }

// ---------------------------------------------------------------- check

void BingoBillboardModule::ExcuteBingoProcess(std::function<void(const std::any&)> processEndFunc) {
  // The flag handed to the caller means that a complete line crosses the centre, not that there
  // was a bingo. A bingo that misses the centre is paid and still reports false.
  auto end = [processEndFunc](bool hit) {
    if (processEndFunc) processEndFunc(std::any(hit));
  };
  // A second call gets its callback at once with false, while the running payout goes on
  // undisturbed and later reports to its own caller.
  if (mRunning) {
    engine::Log::Error("ExcuteBingoProcess called while a payout runs; ignored");
    end(false);
    return;
  }
  const BingoCheckResult& check = Logic().CheckBingo();
  // The lines are copied by value: the steps read them for many seconds, while the check result
  // they come from belongs to the rules object and is replaced by a later check.
  mBingoHitList.clear();
  for (const BingoLineConf* l : check.hitLines) mBingoHitList.push_back(*l);
  HasEnterBonusGameThisRound = false;
  mIsHitBingoAndBonus = check.isHitBingoAndBonus;

  if (!check.HasBingo()) {
    // This branch only switches highlights on. They are cleared for all 25 cells together once a
    // bingo is found.
    for (BoardPos p : check.almost) {
      if (BingoItem* item = GetBingoItem(p.x, p.y)) item->SetAlmostAnim(true);
      if (SetAlmostTips) SetAlmostTips(p.x, p.y, true);
    }
    end(false);
    return;
  }

  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      if (BingoItem* item = GetBingoItem(x, y)) item->SetAlmostAnim(false);
      if (SetAlmostTips) SetAlmostTips(x, y, false);
    }
  // The flag is written when the bonus game is credited and reset by CommitPayout. Finding 1 here
  // means the same bingo is being replayed after its bonus was paid, so CalcReward must skip the
  // centre and pay only the cells.
  if (Save() && Save()->LoadInt(BingoSaveKeys::BingoBonusPaid, 0) == 1) {
    // The bonus game of this bingo was credited before a restart.
    engine::Log::Info("bingo resumed after a restart: its bonus game was already paid");
    HasEnterBonusGameThisRound = true;
  }
  mRunning = true;
  engine::Log::Info("bingo: {} line(s), through the centre: {}", mBingoHitList.size(), mIsHitBingoAndBonus);
  engine::Ref<BingoBillboardModule> self(this);
  // mRunning is cleared before the callback, so the caller may start another process from inside
  // it.
  auto finish = [self, end] {
    if (!self) return;
    self->mRunning = false;
    self->mStep.clear();
    end(self->mIsHitBingoAndBonus);
  };
  // Each link tests self again because the billboard may be destroyed while a step is waiting; the
  // chain then stops quietly without calling the caller back.
  ExcuteBingoProcess_ShowBingoLine([self, finish] {
    if (!self) return;
    self->ExcuteBingoProcess_ShowBingoLogo([self, finish] {
      if (!self) return;
      self->ExcuteBingoProcess_ShowBingoReward([self, finish] {
        if (!self) return;
        self->ExcuteBingoProcess_CalcReward([self, finish] {
          if (!self) return;
          self->ExcuteBingoProcess_HideBingoReward([self, finish] {
            if (!self) return;
            self->ExcuteBingoProcess_PopRewardDialog([self, finish] {
              if (!self) return;
              self->ExcuteBingoProcess_Clear(finish);
            });
          });
        });
      });
    });
  });
}

// ---------------------------------------------------------------- steps

float BingoBillboardModule::CalcLineEffAngle(const BingoLineConf& line) {
  return BingoPayoutRules::CalcLineEffAngle(line.Pos(2), line.Pos(4));
}

void BingoBillboardModule::ExcuteBingoProcess_ShowBingoLine(std::function<void()> next) {
  mStep = "ShowBingoLine";
  const int n = static_cast<int>(mBingoHitList.size());
  for (int i = 0; i < n; ++i) {
    const BingoLineConf line = mBingoHitList[static_cast<size_t>(i)];
    ExtendUtils::DoDelayCallBack(this, 1.0f + 0.9f * static_cast<float>(i), [this, line] {
      engine::Node* parent = node()->parent() ? node()->parent() : node();
      engine::Node* eff = world()->pool().Get(BingoLineEffPrebs, parent);
      Play(SoundName::BINGO_LIU);
      if (!eff) return;
      BoardPos mid = line.Pos(2);
      eff->rect().localScale = {1, 1};
      eff->rect().SetWorldPosition(CellWorldPos(mid.x, mid.y));
      eff->rect().rotationZ = CalcLineEffAngle(line);
      eff->SetAsLastSibling();
      PlayAnim(eff, "play");
      // The effect may be destroyed before its second is over, so it goes back to the pool only if
      // the reference still holds.
      engine::Ref<engine::Node> ref(eff);
      ExtendUtils::DoDelayCallBack(this, 1.f, [this, ref] {
        if (ref) world()->pool().Return(ref.get());
      });
    });
    ExtendUtils::DoDelayCallBack(this, 1.2f + 0.9f * static_cast<float>(i), [this, line] {
      for (int k = 0; k < 5; ++k) {
        BoardPos p = line.Pos(k);
        BingoItem* item = GetBingoItem(p.x, p.y);
        if (!item || !item->node()->activeInHierarchy()) continue;
        engine::Node* n = item->node();
        // The current scale is the base of the pulse: up to 1.5 times and back, 0.4 s in total. A
        // cell on two successive lines has finished its first pulse before the second starts 0.9 s
        // later, so the enlargement does not build up.
        engine::Vec2 s = n->rect().localScale;
        world()->tweens().Scale(n, engine::Vec2{s.x * 1.5f, s.y * 1.5f}, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
      }
    });
  }
  ExtendUtils::DoDelayCallBack(this, 1.0f + 0.9f * static_cast<float>(n), std::move(next));
}

void BingoBillboardModule::ExcuteBingoProcess_ShowBingoLogo(std::function<void()> next) {
  mStep = "ShowBingoLogo";
  Play(SoundName::BONUS_WIN);
  if (!BingoLogo) {
    // Keeps the length of the step with a logo: 2 s of display plus 0.5 s of shrinking.
    ExtendUtils::DoDelayCallBack(this, 2.5f, std::move(next));
    return;
  }
  BingoLogo->SetActive(true);
  BingoLogo->rect().localScale = {1, 1};
  PlayAnim(BingoLogo, "ani_binggo");
  engine::Ref<engine::Node> logo(BingoLogo);
  ExtendUtils::DoDelayCallBack(this, 2.f, [this, logo, next] {
    // The next step has to be called even when the logo is gone, or the payout would stop here.
    if (!logo) {
      next();
      return;
    }
    world()->tweens().Scale(logo.get(), 0.f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([logo, next] {
      if (logo) logo->SetActive(false);
      next();
    });
  });
}

void BingoBillboardModule::ExcuteBingoProcess_ShowBingoReward(std::function<void()> next) {
  mStep = "ShowBingoReward";
  // The totals must be zeroed before CalcReward adds to them. They are the amounts that get paid,
  // not just the numbers on screen.
  mRewardGold = mRewardMoney = mRewardGift = 0;
  for (engine::Text* t : {BingoRewardMoneyTxt, BingoRewardGoldTxt, BingoRewardGiftTxt})
    if (t) t->node()->SetActive(false);
  if (!BingoRewardBox) {
    ExtendUtils::DoDelayCallBack(this, 0.5f, std::move(next));
    return;
  }
  // Set to zero scale before it becomes active, so the box grows from nothing rather than
  // appearing at full size first.
  BingoRewardBox->rect().localScale = {0, 0};
  BingoRewardBox->SetActive(true);
  world()->tweens().Scale(BingoRewardBox, 1.f, 0.5f).SetEase(engine::Ease::OutBack).OnComplete(std::move(next));
}

void BingoBillboardModule::AddRewardMoney(float v) {
  mRewardMoney += v;
  ShowText(BingoRewardMoneyTxt, Format::DollarN2(mRewardMoney));
}
void BingoBillboardModule::AddRewardGold(float v) {
  mRewardGold += v;
  ShowText(BingoRewardGoldTxt, Format::N0(mRewardGold));
}
void BingoBillboardModule::AddRewardGift(float v) {
  mRewardGift += v;
  ShowText(BingoRewardGiftTxt, fmt::format("x{:.0f}", mRewardGift));
}

// Sends the cells of every hit line to the reward box one by one and goes on once all have arrived
// and any bonus game is over. A cell on two lines flies twice and is counted twice, so it also
// pays twice, as the rules prescribe.
void BingoBillboardModule::ExcuteBingoProcess_CalcReward(std::function<void()> next) {
  mStep = "CalcReward";
  mArrived = 0;
  mExpected = 0;
  mBonusPending = false;
  mCollectNext = std::move(next);
  float delay = 0;
  engine::Vec2 boxWorld = BingoRewardBox ? BingoRewardBox->rect().WorldCenter() : transform().WorldCenter();
  engine::Ref<BingoBillboardModule> self(this);
  for (const BingoLineConf& line : mBingoHitList) {
    for (int k = 0; k < 5; ++k) {
      BoardPos p = line.Pos(k);
      if (p.IsCentre()) {
        // One bonus game per bingo: a second line through the centre finds the flag set, as does a
        // bingo resumed after its bonus was paid. A skipped centre adds no delay and leaves
        // mBonusPending alone.
        if (HasEnterBonusGameThisRound) continue;
        HasEnterBonusGameThisRound = true;
        mBonusPending = true;
        ExtendUtils::DoDelayCallBack(this, delay + 0.25f, [self] {
          if (!self) return;
          self->BonusItemFly(false);
          self->EnterBonusGame();
        });
        // With the centre as third cell, the first two leave at 0 and 0.7 s. The bonus starts at
        // 1.4 + 0.25 = 1.65 s, when the second flight has ended, and the fourth cell is due at 3.4
        // s. It is therefore still waiting when BonusItemFly pauses it.
        delay += 2.0f;
        continue;
      }
      BingoItem* item = GetBingoItem(p.x, p.y);
      if (!item) continue;
      engine::Node* n = item->node();
      engine::Vec2 origin = mOrigin[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)];
      engine::Vec2 target = origin;
      if (engine::Node* parent = n->parent()) {
        engine::Vec2 cellLocal = parent->rect().WorldToLocal(n->rect().WorldPosition());
        engine::Vec2 boxLocal = parent->rect().WorldToLocal(boxWorld);
        // The offset is measured in the parent's space and added to the anchored position, as the
        // two may have different origins. With the cell at (100, 0) anchored, (120, 10) local and
        // the box at (20, 210) local, the target is (0, 200).
        target = n->rect().anchoredPosition + (boxLocal - cellLocal);
      }
      auto& tweens = world()->tweens();
      engine::Ref<BingoItem> cell(item);
      // The wait is a tween on the cell itself, so pausing the cell's tweens
      // for the bonus game pauses the wait too.
      tweens.Sequence(n)
          .AppendInterval(delay)
          .AppendCallback([cell] {
            if (!cell) return;
            cell->SetHighLayerOrder(true);
            Play(SoundName::BINGO_FLY);
          })
          .Append(tweens.Move(n, target, 0.7f).SetEase(engine::Ease::Linear))
          .AppendCallback([self, cell] {
            if (self && cell) self->OnCellArrived(cell.get());
          });
      ++mExpected;
      delay += 0.7f;
    }
  }
  // Covers the case where nothing was sent off, such as lines without registered cells; no arrival
  // would ever trigger the next step then.
  CheckCollectDone();
}

// Puts the cell back at its origin before hiding it, so a second flight for another line starts
// from the right place. Only the display is hidden: the data stays, which is what lets that second
// arrival pay again. Other prize types add nothing.
void BingoBillboardModule::OnCellArrived(BingoItem* item) {
  item->transform().anchoredPosition = mOrigin[static_cast<size_t>(item->X)][static_cast<size_t>(item->Y)];
  item->SetHighLayerOrder(false);
  item->HideDisplay();
  for (const CarringInfo& c : item->GetData()) {
    if (c.carring_type == CarringInfo::Money)
      AddRewardMoney(c.amount);
    else if (c.carring_type == CarringInfo::Gold)
      AddRewardGold(c.amount);
    else if (c.carring_type == CarringInfo::Gift)
      AddRewardGift(c.amount);
  }
  ++mArrived;
  CheckCollectDone();
}

void BingoBillboardModule::CheckCollectDone() {
  // Every cell has arrived and no bonus game is still to run or running
  // (a completed line may end at the centre).
  if (mArrived < mExpected || mBonusPending || !mCollectNext) return;
  // The impossible target and the emptied callback both block further calls until the next
  // CalcReward resets them. The callback is moved to a local first, so the member is already free
  // when the next step runs.
  mExpected = INT_MAX;
  auto next = std::move(mCollectNext);
  mCollectNext = nullptr;
  next();
}

void BingoBillboardModule::EnterBonusGame() {
  mStep = "BonusGame";
  if (BingoMiniLogo) {
    BingoMiniLogo->SetActive(true);
    PlayAnim(BingoMiniLogo, "ani_chufa");
  }
  Play(SoundName::BONUS_HIT);
  engine::Ref<BingoBillboardModule> self(this);
  ExtendUtils::DoDelayCallBack(this, 1.4f, [self] {
    if (!self) return;
    // Must be called when the bonus game ends, whichever way it was started: this is the only
    // place during a payout where mBonusPending is released and the waiting cells move again. The
    // flag is cleared before the check, since cells may all have arrived earlier.
    auto resume = [self] {
      if (!self) return;
      self->mStep = "CalcReward";
      self->mBonusPending = false;
      self->BonusItemFly(true);
      self->CheckCollectDone();
    };
    SaveSystem* save = Save();
    BonusGameModule* bonus = BonusGameModule::Instance();
    // Marks the round in the frame the bonus game is credited.
    if (bonus && save)
      bonus->OnCredited = [save] { save->Save(BingoSaveKeys::BingoBonusPaid, 1); };
    // A handler supplied from outside takes precedence. The crediting hook is installed before
    // this choice, so both ways of running the game mark the bonus as paid.
    if (self->EnterBonusGameFunc) {
      self->EnterBonusGameFunc(resume);
    } else if (bonus) {
      // No slot controller to switch the screen: the bonus screen shows
      // itself for the game and hides again after it.
      engine::Ref<BonusGameModule> game(bonus);
      bonus->StartGame([game, resume](const std::any&) {
        if (game) game->node()->SetActive(false);
        resume();
      });
    } else {
      engine::Log::Warn("bingo through the centre, but this scene has no bonus game; going on");
      resume();
    }
  });
}

// Pauses or resumes the tweens of every cell on the hit lines. Since each cell's wait is part of
// its own tween, the remaining flights keep their spacing and continue where they stopped.
void BingoBillboardModule::BonusItemFly(bool resume) {
  auto& tweens = world()->tweens();
  for (const BingoLineConf& line : mBingoHitList)
    for (int k = 0; k < 5; ++k) {
      BoardPos p = line.Pos(k);
      BingoItem* item = GetBingoItem(p.x, p.y);
      if (!item) continue;
      if (resume)
        tweens.ResumeTarget(item->node());
      else
        tweens.PauseTarget(item->node());
    }
}

void BingoBillboardModule::ExcuteBingoProcess_HideBingoReward(std::function<void()> next) {
  mStep = "HideBingoReward";
  if (!BingoRewardBox) {
    ExtendUtils::DoDelayCallBack(this, 0.5f, std::move(next));
    return;
  }
  engine::Ref<engine::Node> box(BingoRewardBox);
  world()->tweens().Scale(BingoRewardBox, 0.f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([box, next] {
    if (box) box->SetActive(false);
    next();
  });
}

// Ends the bingo in the saved state: board, targets and bans are emptied, and the bonus mark is
// reset so the next bingo through the centre gets its own bonus game.
void BingoBillboardModule::CommitPayout() {
  Logic().ClearAfterBingo();
  if (SaveSystem* s = Save()) s->Save(BingoSaveKeys::BingoBonusPaid, 0);
}

void BingoBillboardModule::ExcuteBingoProcess_PopRewardDialog(std::function<void()> next) {
  mStep = "PopRewardDialog";
  BingoPayout payout{mRewardMoney, mRewardGold, mRewardGift};
  // A line can be complete with prizes that are not money, gold or gifts. There is nothing to show
  // or credit then, but the board still has to be emptied, or the same line would be found again
  // at the next check.
  if (payout.IsEmpty()) {
    CommitPayout();
    next();
    return;
  }
  ItemPresenter* bag = Bag();
  if (!bag) throw std::logic_error("the bingo payout needs the item store in this world");
  // The list is built once and captured by value, because its gifts are drawn: what the dialog
  // shows is exactly what is credited.
  std::vector<Item> list = BingoPayoutRules::BuildRewardList(payout, *bag);
  Report::ReportBingo();
  Play(SoundName::BINGO_TAN);
  engine::Ref<BingoBillboardModule> self(this);
  // Nothing is credited until the dialog calls back. Until then the saved board still holds the
  // complete lines, so a restart in between leaves the bingo to be found again.
  FeatureDialogs::OpenRewardExhibition(list, 3, [self, list, next] {
    if (!self) return;
    // The credit and the emptied board are saved in the same frame.
    if (ItemPresenter* b = Bag()) BingoPayoutRules::Credit(list, *b);
    self->CommitPayout();
    engine::Log::Info("bingo paid: ${:.2f}, {} gold, {} gift(s)", self->mRewardMoney, self->mRewardGold,
                      self->mRewardGift);
    next();
  });
}

// Resets only the display; the rules and the saved board were already emptied by CommitPayout. The
// cells are reset 0.8 s into the closing animation, and the process ends 0.7 s later, 1.5 s in
// all.
void BingoBillboardModule::ExcuteBingoProcess_Clear(std::function<void()> next) {
  mStep = "Clear";
  if (BingoEndAnim) {
    BingoEndAnim->SetActive(true);
    PlayAnim(BingoEndAnim, "qingchang");
  }
  if (AudioHelper* a = AudioHelper::Instance()) a->BGMUnPause();
  engine::Ref<BingoBillboardModule> self(this);
  ExtendUtils::DoDelayCallBack(this, 0.8f, [self, next] {
    if (!self) return;
    Play(SoundName::BINGO_SHUA);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (BingoItem* item = self->GetBingoItem(x, y)) {
          item->transform().anchoredPosition = self->mOrigin[static_cast<size_t>(x)][static_cast<size_t>(y)];
          item->SetHighLayerOrder(false);
          // Whatever the logic holds now (nothing, unless a late copy
          // arrived) is what the cell shows.
          if (self->Logic().hasData(x, y))
            item->SetData(self->Logic().GetData(x, y));
          else if (item->hasData())
            item->ClearData();
        }
    if (self->BingoEndAnim) self->BingoEndAnim->SetActive(false);
    if (self->BingoMiniLogo) self->BingoMiniLogo->SetActive(false);
    ExtendUtils::DoDelayCallBack(self.get(), 0.7f, next);
  });
}
