/*
 * Runs the pick game from the first tap to the credit. An egg's OnPick draws a prize, shows it and
 * reports to OnItemReward, which records the pick and counts down. At zero, OutOfPicks offers more
 * picks once or goes on to OnSettlement, which builds the reward list and credits it when the
 * exhibition's callback runs. mPlaying spans all of this and gates both recording and crediting,
 * so StartGame has to come first.
 */
#include "features/bonus_game_module.h"

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/bonus_game_logic.h"
#include "features/feature_dialogs.h"
#include "features/train_coin_module.h"

using FrameConstants::SoundName;

namespace {
void Play(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
engine::Animator* AnimOf(engine::Node* n) { return n ? n->GetComponentInChildren<engine::Animator>(true) : nullptr; }
// True for types above Gift (3), so for 1001 to 1004 and also for the draw's internal 4.
bool IsJackpotType(int t) { return t > CarringInfo::Gift; }

}  // namespace

// ---------------------------------------------------------------- egg

void BonusItem::OnPointerClick(engine::PointerEventData&) { OnPick(); }

void BonusItem::OnPick() {
  if (!CanClick) return;
  // Cleared before the draw, so another tap on this egg cannot draw a second prize.
  CanClick = false;
  BonusGameModule* game = BonusGameModule::Instance();
  mData = std::make_shared<CarringInfo>(game ? game->CalcCarring() : CarringInfo{CarringInfo::Gold, 0});
  mJackpotValue = 0;
  if (!IsJackpotType(mData->carring_type)) Play(SoundName::DLG_SHOW);
  // Must precede the callback: OnSplit draws mJackpotValue, which OnItemReward copies into the
  // pick.
  OnSplit();
  if (OnClickFunc) OnClickFunc(this);
}

void BonusItem::ResetDisplay() {
  CanClick = true;
  if (RewardDisplayer) {
    RewardDisplayer->node()->SetActive(false);
    RewardDisplayer->node()->rect().localScale = {1, 1};
  }
  if (auto* a = AnimOf(EggIcon)) a->Play("posui_qian", 0.f);
}

void BonusItem::OnSplit() {
  if (!mData) return;
  if (RewardDisplayer) RewardDisplayer->SetCarringInfo(*mData);
  if (IsJackpotType(mData->carring_type)) {
    BonusGameModule* game = BonusGameModule::Instance();
    mJackpotValue = game ? game->GetGrandReward(mData->carring_type) : 0;
    std::shared_ptr<CarringInfo> data = mData;
    double value = mJackpotValue;
    engine::Ref<BonusItem> self(this);
    // Also runs when the dialog cannot be shown. It captures the prize itself, so the value is
    // written even if the egg is gone by then.
    FeatureDialogs::OpenJackpot(mData->carring_type, value, [self, data, value] {
      data->amount = static_cast<float>(value);
      if (self) self->pushEv(EventName::EV_FREE_SPIN_REWARD_CHANGE);
    });
  }
  if (RewardDisplayer) {
    engine::Node* face = RewardDisplayer->node();
    // The face stays at zero size until the crack has played for 0.3 s, then grows for another 0.3
    // s.
    face->rect().localScale = {0, 0};
    engine::Ref<engine::Node> faceRef(face);
    ExtendUtils::DoDelayCallBack(this, 0.3f, [faceRef] {
      if (!faceRef) return;
      faceRef->SetActive(true);
      faceRef->world()->tweens().Scale(faceRef.get(), 1.f, 0.3f).From(engine::Vec2{0, 0});
    });
  }
  if (auto* a = AnimOf(EggIcon)) a->Play("posui", 0.f);
}

// ---------------------------------------------------------------- game

BonusGameModule::BonusGameModule() = default;
BonusGameModule::~BonusGameModule() = default;

void BonusGameModule::OnCreated() {
  for (BonusItem* item : BonusList)
    if (item) item->OnClickFunc = [this](BonusItem* i) { OnItemReward(i); };
}

CarringInfo BonusGameModule::CalcCarring() {
  if (CalcCarringFunc) return CalcCarringFunc();
  return mCarring.CalcCarring(PlayingModelType::BonusGame);
}

double BonusGameModule::GetGrandReward(int type) {
  if (GetGrandRewardFunc) return GetGrandRewardFunc(type);
  return mCarring.GetGrandReward(type);
}

void BonusGameModule::ShowLeftCount() {
  if (mLeftCountTxt) mLeftCountTxt->SetText(std::to_string(mRemindCount));
}

void BonusGameModule::StartGame(std::function<void()> endFunc) {
  // The lambda takes an argument, so this call resolves to the std::any overload and does not
  // recurse.
  StartGame([endFunc](const std::any&) {
    if (endFunc) endFunc();
  });
}

void BonusGameModule::StartGame(std::function<void(const std::any&)> endFunc) {
  // The delays below belong to this screen: it must be live.
  node()->SetActive(true);
  mBonusEndFunc = std::move(endFunc);
  mRewardList.clear();
  mOpenList.clear();
  mRemindCount = BonusGameRules::FreePicks();
  ShowLeftCount();
  mCanDoItTwice = true;
  mPlaying = true;
  for (BonusItem* item : BonusList) {
    if (!item) continue;
    // Wired again here, so eggs added to BonusList after OnCreated report too.
    item->OnClickFunc = [this](BonusItem* i) { OnItemReward(i); };
    item->ResetDisplay();
  }
}

void BonusGameModule::OnItemReward(BonusItem* item) {
  if (!mPlaying || !item || !item->mData) return;
  --mRemindCount;
  ShowLeftCount();
  // Stores the shared pointer, not a copy, because a jackpot's amount may be written after the
  // pick.
  mOpenList.push_back(Pick{item->mData, item->mJackpotValue});
  Play(SoundName::DLG_SHOW);
  if (mRemindCount > 0) return;
  // Locks the eggs at once; otherwise taps during the half second below would push the count under
  // zero.
  for (BonusItem* i : BonusList)
    if (i) i->CanClick = false;
  ExtendUtils::DoDelayCallBack(this, 0.5f, [this] { OutOfPicks(); });
}

void BonusGameModule::OutOfPicks() {
  if (!mCanDoItTwice) {
    OnSettlement();
    return;
  }
  engine::Ref<BonusGameModule> self(this);
  FeatureDialogs::OpenMoreTime(
      [self] {
        if (!self) return;
        // Spends the offer: the next time the picks run out, the game settles directly.
        self->mCanDoItTwice = false;
        for (BonusItem* i : self->BonusList)
          if (i) i->CanClick = true;
        self->mRemindCount += BonusGameRules::ExtraPicks();
        self->ShowLeftCount();
      },
      [self] {
        if (self) self->OnSettlement();
      });
}

void BonusGameModule::OnSettlement() {
  if (!mPlaying) return;
  ItemPresenter* bag = Bag();
  if (!bag) throw std::logic_error("the bonus game needs the item store in this world");
  std::vector<CarringInfo> picks;
  picks.reserve(mOpenList.size());
  for (const Pick& p : mOpenList) {
    // Works on a copy, so the prize shared with the egg stays unchanged.
    CarringInfo c = *p.info;
    // A jackpot pays the value drawn for its dialog, even when the dialog
    // could not be shown to write it.
    if (IsJackpotType(c.carring_type)) c.amount = static_cast<float>(p.jackpotValue);
    picks.push_back(c);
  }
  mRewardList = BonusGameRules::Settle(picks, *bag);
  Play(SoundName::FREE_JIES);
  engine::Ref<BonusGameModule> self(this);
  // The credit waits for this callback, which also runs when the exhibition cannot open, so the
  // prizes are still paid. The mPlaying check stops a second credit.
  FeatureDialogs::OpenRewardExhibition(mRewardList, 2, [self] {
    if (!self || !self->mPlaying) return;
    if (ItemPresenter* b = Bag()) {
      auto source = b->LedgerSource("bonus");
      for (const Item& i : self->mRewardList) b->AddItemDataByType(i.type, i.amount);
    }
    // Cleared before the callbacks below, since one of them may start a new game that sets it
    // again.
    self->mPlaying = false;
    // Taken out of the member before the call, so a handler installed during the call is kept for
    // the next settlement.
    if (auto credited = std::move(self->OnCredited)) {
      self->OnCredited = nullptr;
      credited();
    }
    engine::Log::Info("bonus game settled: {} picks", self->mOpenList.size());
    if (auto end = self->mBonusEndFunc) {
      // Emptied before the call for the same reason: a StartGame inside the callback stores its
      // own end function here.
      self->mBonusEndFunc = nullptr;
      end(std::any{});
    }
  });
}
