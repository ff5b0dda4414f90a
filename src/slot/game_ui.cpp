/*
 * Keeps the slot screen's labels, bet buttons and music in step with game events. Start fills the
 * labels from the item store and the save store, then subscribes. The gold, money, last-win and
 * free-spin handlers take the event as a signal and read the value again from its store or from
 * GameModule, so a sender must write the value before it raises the event. The bet comes in the
 * payload, and so does the play model when it is given. Two small components at the end work on
 * their own: one shows or hides a node per play model, the other switches animations on request.
 */
#include "slot/game_ui.h"

#include <any>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/float_param.h"
#include "core/format.h"
#include "core/save_system.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "fx/text_value_changer.h"
#include "slot/game_module.h"
#include "core/playing_model.h"
#include "slot/save_keys.h"

using FrameConstants::SoundName;

namespace {
// Switches the label's parent rather than the label, so everything else under that parent appears
// and disappears with it. A null label or one without a parent is ignored.
void ShowParent(TextValueChanger* t, bool on) {
  if (t && t->node()->parent()) t->node()->parent()->SetActive(on);
}
TextValueChanger::Formatter Gold() { return [](float v) { return Format::N0(v); }; }
TextValueChanger::Formatter Money() { return [](float v) { return Format::DollarN2(v); }; }
// Puts an x before the number: a count that F0 writes as 3 shows as x3.
TextValueChanger::Formatter Gift() { return [](float v) { std::string s = Format::F0(v);
    s.insert(s.begin(), 'x');
    return s; }; }
// Without a save store the result is 0, the same as for a key never saved; Start then hides the
// last-win area.
float SavedFloat(const char* key) {
  SaveSystem* s = FBehaviour::Save();
  return s ? s->LoadFloat(key, 0) : 0;
}
// The cast needs the exact type, so a model sent as a plain int is not recognised. Then the
// controller's current model counts, and Base if there is no controller.
PlayingModelType ModelOf(const std::any& a) {
  if (const auto* m = std::any_cast<PlayingModelType>(&a)) return *m;
  GameModule* g = GameModule::instance();
  return g ? g->PlayingModel : PlayingModelType::Base;
}
}  // namespace

void GameUI::OnCreated() {
  // Subscribed before Start has created mBonusBg, so OnModelChange must cope with that pointer
  // being null.
  onEv(EventName::EV_CHANGE_PLAYING_MODEL, [this](const std::any& a) { OnModelChange(static_cast<int>(ModelOf(a))); });
}

void GameUI::Start() {
  if (AudioHelper* audio = Audio()) {
    mBonusBg = audio->CreateAudio(SoundName::BONUSBG, 1, false);
  }
  ItemPresenter* bag = Bag();
  double gold = bag ? bag->GetGold() : 0;
  double money = bag ? bag->GetMoney() : 0;
  if (m_gold_txt_changer) m_gold_txt_changer->initValue(Gold(), static_cast<float>(gold));
  if (m_money_txt_changer) m_money_txt_changer->initValue(Money(), static_cast<float>(money));
  float lastGold = SavedFloat(SaveKeys::LastWinGold);
  float lastMoney = SavedFloat(SaveKeys::LastWinMoney);
  if (LastWinGoldTxt) LastWinGoldTxt->initValue(Gold(), lastGold);
  if (LastWinMoney) LastWinMoney->initValue(Money(), lastMoney);
  // An amount of 0 means there is no last win to show. The gift area begins hidden because no gift
  // count is read back from the save store.
  ShowParent(LastWinGoldTxt, lastGold > 0);
  ShowParent(LastWinMoney, lastMoney > 0);
  ShowParent(LastWinGift, false);
  RefreshExperience();

  onEv(EventName::EV_GOLD_CHANGE, [this](const std::any&) {
    ItemPresenter* b = Bag();
    if (!b || !m_gold_txt_changer) return;
    m_gold_txt_changer->SetValue(static_cast<float>(b->GetGold()), Gold(), 1.f);
  });
  onEv(EventName::EV_MONEY_CHANGE, [this](const std::any&) {
    ItemPresenter* b = Bag();
    if (!b) return;
    double m = b->GetMoney();
    if (m_money_txt_changer) m_money_txt_changer->SetValue(static_cast<float>(m), Money(), 1.f);
    int step = 0;
    // A std::exception from the step lookup or the report is logged here, so it does not travel on
    // to whoever raised the event.
    try {
      if (GetGainObjectProcess(ItemType::MONEY, m, step)) Report::ReportMoney(static_cast<float>(step));
    } catch (const std::exception& e) {
      engine::Log::Error("GameUI: {}", e.what());
    }
  });
  onEv(EventName::EV_LAST_GOLD_CHANGE, [this](const std::any& a) {
    if (!LastWinGoldTxt) return;
    float v = SavedFloat(SaveKeys::LastWinGold);
    ShowParent(LastWinGoldTxt, true);
    // Only a bool payload of false puts the number in at once; true, or a payload of another type,
    // counts up to it over 1.5.
    const bool* roll = std::any_cast<bool>(&a);
    if (roll && !*roll)
      LastWinGoldTxt->initValue(Gold(), v);
    else
      LastWinGoldTxt->SetValue(v, Gold(), 1.5f);
  });
  onEv(EventName::EV_LAST_MONEY_CHANGE, [this](const std::any&) {
    if (!LastWinMoney) return;
    ShowParent(LastWinMoney, true);
    LastWinMoney->SetValue(SavedFloat(SaveKeys::LastWinMoney), Money(), 0.5f);
  });
  onEv(EventName::EV_FREE_SPIN_REWARD_CHANGE, [this](const std::any&) {
    GameModule* g = GameModule::instance();
    if (!g) return;
    // The list holds the free-spin totals in the order gold, money, gift. Totals of 500, 0 and 2
    // show the gold and gift areas and hide the money area.
    float gold = g->mFreeSpinWinList[0], money = g->mFreeSpinWinList[1], gift = g->mFreeSpinWinList[2];
    if (LastWinGoldTxt) LastWinGoldTxt->SetValue(gold, Gold(), 1.5f);
    if (LastWinMoney) LastWinMoney->SetValue(money, Money(), 1.5f);
    if (LastWinGift) LastWinGift->initValue(Gift(), gift);
    ShowParent(LastWinGoldTxt, gold > 0);
    ShowParent(LastWinMoney, money > 0);
    ShowParent(LastWinGift, gift > 0);
  });
  onEv(EventName::EV_ROLLING_START, [this](const std::any&) {
    GameModule* g = GameModule::instance();
    // Only a base spin wipes the last win; during free spins the labels keep the running totals.
    if (g && g->PlayingModel == PlayingModelType::Base) ClearLastReward();
    // A count still running when the reels start is stopped at the number it has reached.
    if (LastWinGoldTxt && LastWinGoldTxt->IsRolling())
      LastWinGoldTxt->initValue(Gold(), LastWinGoldTxt->CurValue());
    if (spinCountLabel)
      if (SaveSystem* s = Save()) spinCountLabel->SetText(std::to_string(s->LoadInt(SaveKeys::TotalSpinNum, 0)));
  });
  onEv(EventName::EV_BET_CHANGE, [this](const std::any& a) {
    const auto* p = std::any_cast<floatParam>(&a);
    if (!p) return;
    if (gold_bet_txt) gold_bet_txt->SetText(Format::N0(p->value));
    GameModule* g = GameModule::instance();
    if (!g) return;
    if (btnAddBet) btnAddBet->SetInteractable(!g->IsBetMax());
    if (btnMinusBet) btnMinusBet->SetInteractable(!g->IsBetMin());
  });
  onEv(EventName::EV_FREE_SPIN_COUNT_CHANGE, [this](const std::any&) {
    GameModule* g = GameModule::instance();
    // The counter can drop below zero, but the label shows 0 at the least.
    if (freeCountTxt && g) freeCountTxt->SetText(std::to_string(std::max(0, g->freeSpinCounter)));
  });
  for (auto ev : {EventName::EV_FLAGMENT_CHANGE, EventName::EV_ROLLING_SPEEDUP_START, EventName::EV_ROLLING_SPEEDUP_STOP,
                  EventName::EV_REEL_COIN_SHOWUP, EventName::EV_REEL_EGG_SHOWUP, EventName::EV_REEL_FIREBALL_SHOWUP,
                  EventName::EV_EPIC_SPIN_REWARD_CHANGE})
    onEv(ev, [](const std::any&) {});
}

// Each model sets the music, the bet buttons and the bottom background together. Bets can be
// changed only in Base, so both other models hide the buttons.
void GameUI::OnModelChange(int model) {
  AudioHelper* audio = Audio();
  // The bonus track is paused on every change of model; only the BonusGame case starts it again.
  if (mBonusBg) mBonusBg->Pause();
  GameModule* g = GameModule::instance();
  engine::Node* freePanel = freeCountTxt ? freeCountTxt->node()->parent() : nullptr;
  switch (static_cast<PlayingModelType>(model)) {
    case PlayingModelType::BonusGame:
      if (audio) audio->BGMPause();
      if (mBonusBg) {
        if (mBonusBg->isPlaying())
          mBonusBg->UnPause();
        else
          mBonusBg->Play();
      }
      SetBetBtnsVisible(false);
      SetBottomBgType(1);
      break;
    case PlayingModelType::Base:
      if (freePanel) freePanel->SetActive(false);
      if (audio) {
        audio->BGMPlay(SoundName::GAME_MUSIC);
        audio->SoundPlay(SoundName::BG_MUSIC, 0.6f, true, true);
      }
      SetBetBtnsVisible(true);
      SetBottomBgType(0);
      break;
    case PlayingModelType::Free:
      if (freePanel) freePanel->SetActive(true);
      // Fills the counter as the panel opens, without waiting for the next
      // EV_FREE_SPIN_COUNT_CHANGE.
      if (freeCountTxt && g) freeCountTxt->SetText(std::to_string(std::max(0, g->freeSpinCounter)));
      if (audio) audio->BGMPlay(SoundName::FREE_BG);
      SetBetBtnsVisible(false);
      SetBottomBgType(1);
      break;
  }
}

void GameUI::SetBetBtnsVisible(bool val) {
  if (btnAddBet) btnAddBet->node()->SetActive(val);
  if (btnMinusBet) btnMinusBet->node()->SetActive(val);
}

void GameUI::ClearLastReward() {
  for (TextValueChanger* t : {LastWinGoldTxt, LastWinMoney, LastWinGift}) {
    if (!t) continue;
    // The formatter is chosen by comparing pointers, so that each label writes its zero in its own
    // format.
    t->initValue(t == LastWinMoney ? Money() : t == LastWinGift ? Gift() : Gold(), 0);
    ShowParent(t, false);
  }
}

void GameUI::SetBottomBgType(int index) {
  // An index outside the texture list leaves the current background in place.
  if (!BottomBgUp || index < 0 || index >= static_cast<int>(_BottomBgUpTexes.size())) return;
  BottomBgUp->sprite = _BottomBgUpTexes[static_cast<size_t>(index)];
}

void GameUI::OnSetting() {
  if (AudioHelper* a = Audio()) a->SoundPlay(SoundName::BUTTON);
  if (GameModule* g = GameModule::instance()) g->OpenDialogOr("Setting/DialogSetting", std::any{}, nullptr);
}

void GameUI::RefreshExperience() {
  SaveSystem* s = Save();
  if (!s) return;
  // A player with no saved level is shown as level 1.
  int level = s->LoadInt(SaveKeys::Level, 1);
  if (LevelText) LevelText->SetText(std::to_string(level));
}

// Turns a balance into a percentage of a configured maximum, then into a step, and compares that
// with the step saved for this type. A true result has already saved the new step, so asking again
// with the same amount gives false. Any change counts, including a fall to a lower step.
bool GameUI::GetGainObjectProcess(int type, double amount, int& processIndex) {
  processIndex = 0;
  // This pair serves every type other than MONEY and GOLD.
  const char* scaleId = "max_flagment_value";
  const char* key = "FramentProcessValue";
  if (type == ItemType::MONEY) {
    scaleId = "max_money_value";
    key = SaveKeys::MoneyProcessValue;
  } else if (type == ItemType::GOLD) {
    scaleId = "max_gold_value";
    key = "GoldProcessValue";
  }
  double scale = ConstLookup::Float(scaleId);
  // Written as a negation so that NaN is refused along with zero and negative values, before the
  // division.
  if (!(scale > 0)) return false;
  // The fraction is cut off: 459 of 1000 gives p = 45, which is step 4.
  int p = static_cast<int>(amount / scale * 100);
  int step = 0;
  // Steps are ten percent wide up to 90 and narrower above: p = 91 is step 9, p = 93 step 10, p =
  // 99 step 16. Below 10 nothing is saved.
  if (p >= 100) step = 17;
  else if (p >= 99) step = 16;
  else if (p >= 98) step = 15;
  else if (p >= 97) step = 14;
  else if (p >= 96) step = 13;
  else if (p >= 95) step = 12;
  else if (p >= 94) step = 11;
  else if (p >= 92) step = 10;
  else if (p >= 90) step = 9;
  else if (p >= 10) step = p / 10;
  else return false;
  SaveSystem* s = Save();
  if (!s) return false;
  if (s->LoadInt(key, 0) == step) return false;
  s->Save(key, step);
  // The saved step for a full balance is 17, but the caller receives 100; for the other steps both
  // numbers are the same.
  processIndex = p >= 100 ? 100 : step;
  return true;
}

// ------------------------------------------------------------ companions

void PlayingModelDisplayer::Start() {
  onEv(EventName::EV_CHANGE_PLAYING_MODEL, [this](const std::any& a) {
    if (!Target) return;
    PlayingModelType m = ModelOf(a);
    // Any model that is neither Base nor Free uses the Bonus flag.
    bool on = m == PlayingModelType::Base ? Base : m == PlayingModelType::Free ? Free : Bonus;
    Target->SetActive(on);
  });
}

void AnimatorCtrlSpin::Start() {
  auto* anim = node()->GetComponentInChildren<engine::Animator>();
  // On failure mPlaying stays -1 and so differs from mNext, which lets Update try again if the
  // list has a name for it.
  if (AniNameList.empty() || !anim || !anim->Play(AniNameList[0], IsLoop)) {
    engine::Log::Error("AnimatorCtrlSpin: cannot play the first animation on '{}'", node()->Path());
    return;
  }
  mPlaying = 0;
}

void AnimatorCtrlSpin::SetNextPlayAni(int index) {
  mNext = index;
  // Update stops running once the wanted animation plays, so a new request has to wake it.
  SetUpdateResting(false);
}

void AnimatorCtrlSpin::Update(float) {
  // Nothing to do until another animation is asked for: it rests out of the
  // updates meanwhile (SetNextPlayAni wakes it in its place).
  if (mNext == mPlaying) {
    SetUpdateResting(true);
    return;
  }
  // An index outside the list starts nothing, and the current animation is left alone.
  if (mNext < 0 || mNext >= static_cast<int>(AniNameList.size())) return;
  auto* anim = node()->GetComponentInChildren<engine::Animator>();
  // mPlaying changes only when Play succeeds; after a failure the next update tries again.
  if (anim && anim->Play(AniNameList[static_cast<size_t>(mNext)], IsLoop)) {
    mPlaying = mNext;
    SetUpdateResting(true);
  }
}
