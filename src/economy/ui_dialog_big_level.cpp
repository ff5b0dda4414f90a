/*
 * Shows a level's gold and money and lets the player take them unchanged or with a drawn
 * multiplier. OnShow fills the texts and resets the strip; ADSuccessDeal draws the multiplier and
 * scrolls the strip to it, while OnCollect skips the draw and uses 1. Both paths meet in
 * GetReward, which rolls the two amounts if they grow, then sends the coins flying and closes. The
 * multiplier leaves through CloseResult, which depends on isWatchFinish being set before the
 * close.
 */
#include "economy/ui_dialog_big_level.h"

#include <string>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/save_system.h"
#include "economy/hud_targets.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/save_keys.h"
#include "economy/ui_level_wheel_ctrl.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"

using FrameConstants::SoundName;

namespace {
// Shown on the strip until a claim starts. They have no part in the draw, which uses the rate
// table kRateId.
constexpr double kRestValues[] = {3, 4, 5, 3.5, 2, 1.5};
void Sfx(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
}  // namespace

void UIDialogBigLevel::OnCreated() {
  UIDialogADWin::OnCreated();
  engine::Ref<UIDialogBigLevel> self(this);
  Btn_Collect = TransformHelper::FindChildByName(node(), "Btn_Collect");
  if (Btn_Collect)
    if (auto* b = Btn_Collect->GetComponent<engine::Button>())
      b->onClick.AddListener([self] {
        if (self) self->OnCollect();
      });
  lottery = TransformHelper::FindChildByName<UILevelWheelCtrl>(node(), "MutipleScroller1");
  TextGold = TransformHelper::FindChildByName<TextValueChanger>(node(), "TextGold");
  TextMoney = TransformHelper::FindChildByName<TextValueChanger>(node(), "TextMoney");
  TextLevel = TransformHelper::FindChildByName<engine::Text>(node(), "TextLevel");
  // An unreadable table is logged and the dialog stays usable: with no candidates the strip still
  // scrolls and still receives the drawn result.
  try {
    if (const RateConfig* rate = DataPresenterConfExtent::getRateConfig(kRateId))
      for (const RateItemConfig& r : rate->rate) mCandidates.push_back(r.mul);
  } catch (const std::exception& e) {
    engine::Log::Error("{}: rate table '{}' unreadable: {}", Path, kRateId, e.what());
  }
  if (lottery) lottery->initRate(mCandidates);
}

void UIDialogBigLevel::OnShow(const std::any& param) {
  // These four must be set before the base OnShow, which reads adType and ctg to decide whether
  // this showing is free.
  adType = "reward_xp";
  interTag = "inter_level";
  ctg = AbCtg(ABType::LEVEL);
  ab = NewInterCtl(ABType::LEVEL);
  mul = 1;
  UIDialogADWin::OnShow(param);
  Sfx(SoundName::LEVELUP_POP);
  if (ADWatch) ADWatch->SetInteractable(true);
  if (TextGold) TextGold->initValue("{0:N0}", mData.rewardGold);
  if (TextMoney) TextMoney->initValue("${0:N2}", mData.rewardMoney);
  SaveSystem* s = Save();
  const int level = s ? s->LoadInt(SaveKeys::Level, 1) : 1;
  if (TextLevel) TextLevel->SetText(std::to_string(level));
  if (lottery) lottery->ResetWheel({std::begin(kRestValues), std::end(kRestValues)});
  if (Btn_Collect) Btn_Collect->SetActive(false);
  engine::Ref<UIDialogBigLevel> self(this);
  const uint64_t seq = ShowSeq();
  ExtendUtils::DoDelayCallBack(this, 2.f, [self, seq] {
    // The 2 s may outlast the showing that started them; without the number check the button could
    // appear too early in the next one.
    if (!self || self->ShowSeq() != seq) return;
    if (self->isStartReward || self->IsClosing() || self->isFree) return;
    if (self->Btn_Collect) self->Btn_Collect->SetActive(true);
  });
  Report::ReportBigLevelDlgShow(level);
}

// A press on the claim button is not reported by itself: ADSuccessDeal reports 1 once the reward
// starts, and OnCollect reports 0.
void UIDialogBigLevel::ReportClaim() {}

void UIDialogBigLevel::ADSuccessDeal() {
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  if (Btn_Collect) Btn_Collect->SetActive(false);
  Report::ReportBigLevelDlgClick(1);
  SetWatchVisible(false);
  Sfx(SoundName::BEILV_ROLL);
  double drawn = 1;
  try {
    if (ItemPresenter* bag = Bag()) drawn = bag->calcRate(bag->GetGold(), kRateId);
  } catch (const std::exception& e) {
    // A broken rate row must not cost the player the reward: multiplier 1.
    engine::Log::Error("{}: multiplier draw failed: {}", Path, e.what());
  }
  engine::Ref<UIDialogBigLevel> self(this);
  const uint64_t seq = ShowSeq();
  // Runs when the strip has stopped, or at once without a strip, and waits another 0.2 s before
  // the roll. The showing is tested at both points because it can end during either wait.
  auto after = [self, seq, drawn] {
    if (!self || self->ShowSeq() != seq || self->IsClosing()) return;
    ExtendUtils::DoDelayCallBack(self.get(), 0.2f, [self, seq, drawn] {
      if (!self || self->ShowSeq() != seq || self->IsClosing()) return;
      self->isWatchFinish = true;
      self->GetReward(drawn);
    });
  };
  if (lottery)
    lottery->StartScroll(drawn, after);
  else
    after();
}

void UIDialogBigLevel::OnCollect() {
  // mAdPending is not tested, so the player can collect while an ad is on its way. isStartReward,
  // set below, then makes the ad's answer grant nothing.
  if (isStartReward || IsClosing()) return;
  if (Btn_Collect) Btn_Collect->SetActive(false);
  if (ab) {
    engine::Ref<UIDialogBigLevel> self(this);
    AfterClose(1.f, [self] {
      if (self) self->PlayInterAD();
    });
  }
  Sfx(SoundName::BUTTON);
  // Needed before GetReward(1), which closes straight away; CloseResult hands over the multiplier
  // only when this flag is set.
  isWatchFinish = true;
  isStartReward = true;
  SetCloseVisible(false);
  SetWatchVisible(false);
  GetReward(1);
  Report::ReportBigLevelDlgClick(0);
}

// At 1.5, 200 gold and 4 money roll to 300 and 6. Only the money roll carries the end callback, so
// FlyAndClose runs once for the pair. A multiplier of up to 1.01 leaves nothing worth rolling and
// goes straight to the flight, as it does when either text is absent.
void UIDialogBigLevel::GetReward(double m) {
  mul = m;
  if (m - 1 > 0.01 && TextGold && TextMoney) {
    TextGold->SetValue(static_cast<float>(mData.rewardGold * m), TextValueChanger::FormatOf("{0:N0}"),
                       MoneyRollDuration);
    engine::Ref<UIDialogBigLevel> self(this);
    const uint64_t seq = ShowSeq();
    TextMoney->SetValue(static_cast<float>(mData.rewardMoney * m), TextValueChanger::FormatOf("${0:N2}"),
                        MoneyRollDuration, [self, seq] {
                          if (self && self->ShowSeq() == seq) self->FlyAndClose();
                        });
    return;
  }
  FlyAndClose();
}

void UIDialogBigLevel::FlyAndClose() {
  engine::World& w = *world();
  auto fly = [&](TextValueChanger* from, int type, engine::Node* to) {
    EffectDisplayer::ParamFlyGold p;
    p.startPos = HudTargets::PosOf(from ? from->node() : node());
    p.endPos = HudTargets::PosOf(to);
    p.type = type;
    pushEv(EventName::EV_EFF_FLY_GOLD, p);
  };
  if (mData.rewardGold != 0) fly(TextGold, 1, HudTargets::GoldIcon(w));
  if (mData.rewardMoney != 0) fly(TextMoney, 2, HudTargets::MoneyIcon(w));
  OnClose();
}

// The value is a double, so the receiver must cast to double; UIDialogBSWin hands back a
// floatParam instead.
std::any UIDialogBigLevel::CloseResult() const {
  if (isWatchFinish) return mul;
  return {};
}

// Left empty on purpose of the flow: with isWatchFinish set, the base version would close on a tap
// during the rolls, before FlyAndClose has sent the coins.
void UIDialogBigLevel::OnPointerClick(engine::PointerEventData&) {}

void UIDialogBigLevel::OnRecycle() {
  UIDialogADWin::OnRecycle();
  if (lottery) lottery->OnClose();
}
