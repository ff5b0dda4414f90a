/*
 * Shows one win amount and, on a claim, multiplies it by a drawn rate. OnShow sets up the ad, the
 * amount and the strip; ADSuccessDeal draws the multiplier, stores it in floatData, scrolls the
 * strip to it, rolls the text and closes. CloseResult reads floatData, so the callback gets a
 * value only if a claim got as far as the draw. OnRecycle puts the strip and the sounds back.
 */
#include "economy/ui_dialog_bs_win.h"

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/ui_level_wheel_ctrl.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "fx/text_value_changer.h"
#include "platform/ad_presenter.h"

using FrameConstants::SoundName;

namespace {
AudioHelper* Snd() { return AudioHelper::Instance(); }
}  // namespace

// Called from the base OnCreated. Only Title joins the scale animation, and OpenScaleGain is the
// gain the base Show passes to it.
void UIDialogBSWin::InitScaleAnim() {
  animList.clear();
  if (Title) animList.push_back(Title);
  OpenScaleGain = 1.2f;
  NormalScaleGain = 1.05f;
}

void UIDialogBSWin::OnCreated() {
  UIDialogADWin::OnCreated();
  lottery = TransformHelper::FindChildByName<UILevelWheelCtrl>(node(), "MutipleScroller1");
  // Comes before the rate table is read, so a rateID set in ConfigureAd is used. The strip's
  // candidates are loaded only here; a later change of rateID affects the draw but not them.
  ConfigureAd();
  list.clear();
  try {
    if (const RateConfig* rate = DataPresenterConfExtent::getRateConfig(rateID))
      for (const RateItemConfig& r : rate->rate) list.push_back(r.mul);
  } catch (const std::exception& e) {
    engine::Log::Error("{}: rate table '{}' unreadable: {}", DialogPath(), rateID, e.what());
  }
  if (lottery) lottery->initRate(list);
}

// Gold takes precedence: 800 gold with 12.5 money gives 800, and money counts only when gold is 0.
double UIDialogBSWin::Amount() const { return mData.rewardGold != 0 ? mData.rewardGold : mData.rewardMoney; }

std::string UIDialogBSWin::RollFormat() const { return mData.rewardGold != 0 ? format : "{0:N2}"; }

void UIDialogBSWin::ShowAmount(double value) {
  if (textDoller) textDoller->initValue(TextValueChanger::FormatOf(RollFormat()), static_cast<float>(value));
}

std::any UIDialogBSWin::CloseResult() const {
  if (floatData) return *floatData;
  return {};
}

void UIDialogBSWin::OnShow(const std::any& param) {
  // Must precede the base OnShow, which uses adType and ctg to decide whether the claim is free.
  ConfigureAd();
  mClosedByButton = false;
  UIDialogADWin::OnShow(param);
  floatData.reset();
  if (textDoller) textDoller->ResetValue();
  ShowAmount(Amount());
  if (lottery) lottery->ResetWheel({std::begin(kRestValues), std::end(kRestValues)});
  // Undoes the base OnShow, which has just shown the button. A free showing keeps it hidden;
  // otherwise DelayShow brings it back after 2 s.
  SetCloseVisible(false);
  if (!isFree) DelayShow();
  PlayShowSounds();
  pushEv(EventName::EV_WIN_DIALOG_SHOW);
  ReportShow();
}

void UIDialogBSWin::ADSuccessDeal() {
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  if (AudioHelper* a = Snd()) a->SoundPlay(SoundName::BEILV_ROLL);
  SetWatchVisible(false);
  SetCloseVisible(false);
  double balance = 0;
  if (ItemPresenter* bag = Bag()) {
    try {
      balance = mData.rewardGold != 0 ? bag->GetGold() : bag->GetMoney();
    } catch (const std::exception& e) {
      engine::Log::Error("{}: balance unreadable: {}", DialogPath(), e.what());
    }
  }
  double mul = 1;
  try {
    mul = Bag() ? Bag()->calcRate(balance, rateID) : 1;
  } catch (const std::exception& e) {
    // A broken rate row must not cost the player the win: multiplier 1.
    engine::Log::Error("{}: multiplier draw failed: {}", DialogPath(), e.what());
  }
  // The result is fixed before the strip moves, so the scroll and the roll only display it. At
  // 2.5, an amount of 800 rolls to 2000.
  floatData = floatParam{static_cast<float>(mul)};
  engine::Ref<UIDialogBSWin> self(this);
  uint64_t seq = mShowSeq;
  auto roll = [self, seq, mul] {
    if (!self || self->mShowSeq != seq || self->IsClosing()) return;
    ExtendUtils::DoDelayCallBack(self.get(), 0.2f, [self, seq, mul] {
      if (!self || self->mShowSeq != seq || self->IsClosing()) return;
      // Together with mCloseAfterRoll this lets a tap during the roll jump to the final amount and
      // close, through the base OnPointerClick.
      self->isWatchFinish = true;
      self->mCloseAfterRoll = true;
      if (!self->textDoller) {
        self->OnClose();
        return;
      }
      self->textDoller->SetValue(static_cast<float>(self->Amount() * mul),
                                 TextValueChanger::FormatOf(self->RollFormat()), self->MoneyRollDuration,
                                 [self, seq] {
                                   if (self && self->mShowSeq == seq) self->OnClose();
                                 },
                                 true);
    });
  };
  if (lottery)
    lottery->StartScroll(mul, roll);
  else
    roll();
}

void UIDialogBSWin::OnBtnClose() {
  // Tested before mClosedByButton is set; otherwise an ignored tap during a reward would silence
  // the report and click sound of the later close.
  if (isStartReward || IsClosing()) return;
  mClosedByButton = true;  // the base reports the close and plays the click
  UIDialogADWin::OnBtnClose();
}

void UIDialogBSWin::OnClose() {
  // The base has the same test, but it comes too late for the report below, which a repeated call
  // would send twice.
  if (IsClosing()) return;
  if (!mClosedByButton) {
    ReportClose();
    if (AudioHelper* a = Snd()) a->SoundPlay(SoundName::BUTTON);
  }
  UIDialogADWin::OnClose();
}

void UIDialogBSWin::StopShowSounds() {
  if (AudioHelper* a = Snd()) {
    a->SoundStop(SoundName::WIN4);
    a->BGMUnPause();
  }
}

void UIDialogBSWin::OnRecycle() {
  UIDialogADWin::OnRecycle();
  if (lottery) lottery->OnClose();
  if (AudioHelper* a = Snd()) a->SoundStop(SoundName::NUMBER);
  StopShowSounds();
}
