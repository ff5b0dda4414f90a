/*
 * Runs one showing of a reward dialog, from the opening animation through a claim or a close tap
 * to the result callback. OnClaim leads through ADEndEffect to ADSuccessDeal, at once when the
 * showing is free and otherwise through the rewarded ad's answer; GetReward can then roll the
 * amount up and end in OnClose. isStartReward, mAdPending and mClosing decide which taps and
 * answers still count. Delayed steps hold a Ref and test it before use, and those that belong to
 * one showing also compare mShowSeq, so late ones do nothing.
 */
#include "economy/ui_dialog_ad_win.h"

#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "dialogs/ui_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "fx/text_value_changer.h"
#include "platform/ab_presenter.h"
#include "platform/ad_presenter.h"

using FrameConstants::SoundName;

namespace {
void Sfx(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
}  // namespace

int UIDialogADWin::FreeClaimCount(const std::string& tag) {
  SaveSystem* save = Save();
  return save ? save->LoadInt(std::string(SaveKeys::ADPrefix) + tag, 1) : 1;
}

std::optional<GeneralCtg> UIDialogADWin::AbCtg(ABType type) {
  if (ABPresenter* ab = Ab())
    if (const GeneralCtg* c = ab->GetCtgByType(type)) return *c;
  return std::nullopt;
}

std::shared_ptr<ABCtl> UIDialogADWin::NewInterCtl(ABType type) {
  if (!Ab()) return nullptr;
  return std::make_shared<ABCommonInterCtl>(type);
}

void UIDialogADWin::AfterClose(float seconds, std::function<void()> fn) {
  // The timer must sit on a component that goes on after the dialog has closed, so the dialog is
  // not used as owner. With neither presenter present, fn is dropped without running.
  engine::Component* owner = uiPresenter();
  if (!owner) owner = Ad();
  if (!owner) return;
  ExtendUtils::DoDelayCallBack(owner, seconds, std::move(fn));
}

void UIDialogADWin::OnCreated() {
  UIDialogWin::OnCreated();
  engine::Ref<UIDialogADWin> self(this);
  Btn_Close = TransformHelper::FindChildByName(node(), "Btn_Close");
  if (Btn_Close)
    if (auto* b = Btn_Close->GetComponent<engine::Button>())
      b->onClick.AddListener([self] {
        if (self) self->OnBtnClose();
      });
  if (engine::Node* watch = TransformHelper::FindChildByName(node(), "Btn_ADWatch")) {
    ADWatch = watch->GetComponent<engine::Button>();
    if (ADWatch)
      ADWatch->onClick.AddListener([self] {
        if (self) self->OnClaim();
      });
  }
  icon_tv = TransformHelper::FindChildByName(node(), "icon_tv");
  InitScaleAnim();
}

void UIDialogADWin::SetCloseVisible(bool visible) {
  if (Btn_Close) Btn_Close->SetActive(visible);
}

void UIDialogADWin::SetWatchVisible(bool visible) {
  if (ADWatch) ADWatch->node()->SetActive(visible);
}

void UIDialogADWin::OnShow(const std::any& param) {
  mData = {};
  UIDialogWin::OnShow(param);
  // Must change before the callbacks below capture it; from here on, those of earlier showings are
  // ignored.
  ++mShowSeq;
  mClosing = false;
  mAdPending = false;
  mAdShown = false;
  mCloseAfterRoll = false;
  // Free claim: the first claims below the A/B record's count need no ad.
  int count = FreeClaimCount(adType);
  // With rewardAdIdx 3, counts 1 and 2 are free and count 3 needs the ad. The count goes up as the
  // dialog opens, so a free showing that is closed unclaimed is used up too. Without icon_tv the
  // showing is not free.
  if (ctg && count < ctg->rewardAdIdx && icon_tv) {
    icon_tv->SetActive(false);
    isFree = true;
    if (SaveSystem* save = Save()) save->Save(std::string(SaveKeys::ADPrefix) + adType, count + 1);
  } else {
    if (icon_tv) icon_tv->SetActive(true);
    isFree = false;
  }
  isWatchFinish = false;
  isStartReward = false;
  SetWatchVisible(true);
  if (Effect) {
    Effect->SetActive(true);
    engine::Ref<UIDialogADWin> self(this);
    uint64_t seq = mShowSeq;
    std::any p = param;
    DialogEffect::Param ep;
    ep.time = 0.5f;
    ep.endFunc = [self, seq, p](const std::any&) {
      if (self && self->mShowSeq == seq) self->Show(p);
    };
    DialogEffect::ScaleShow(Effect, ep);
  } else {
    Show(param);
  }
  SetCloseVisible(true);
  if (ADWatch) ADWatch->SetInteractable(true);
}

void UIDialogADWin::Show(const std::any& param) {
  // mData was taken from the param when the showing began.
  OnShowDeal(param);
  OnShowScaleAnim(OpenScaleGain, DelayTime);
}

void UIDialogADWin::OnClaim() {
  if (isStartReward || mAdPending || mClosing) return;
  Sfx(SoundName::BUTTON);
  ReportClaim();
  ADEndEffect();
}

void UIDialogADWin::ADEndEffect() {
  if (isFree) {
    ADSuccessDeal();
    return;
  }
  RequestRewardAd();
}

void UIDialogADWin::RequestRewardAd() {
  ADPresenter* ad = Ad();
  // mAdPending has not been set yet, so the button stays usable and the next tap tries again.
  if (!ad) {
    engine::Log::Warn("{}: no ad facade, the claim waits", DialogPath());
    return;
  }
  engine::Ref<UIDialogADWin> self(this);
  uint64_t seq = mShowSeq;
  // The "error" answer is asked for only to let the player claim again after
  // a failed ad; it grants nothing.
  ad->PlayReward(
      adType,
      [self, seq](const std::string& result) {
        if (!self || self->mShowSeq != seq) return;
        self->mAdPending = false;
        if (result != "success") return;
        // While the ad ran, the dialog may have been closed or another reward started; a success
        // then grants nothing. mAdPending plays no part in this test, so a success that comes
        // after OnAdTimeout still pays.
        if (self->isStartReward || self->mClosing || !self->node()->activeInHierarchy()) return;
        self->ADSuccessDeal();
      },
      {}, AdShownAction(), [] {});
  WatchAdStart();
}

ADPresenter::Action UIDialogADWin::AdShownAction() {
  engine::Ref<UIDialogADWin> self(this);
  uint64_t seq = mShowSeq;
  return [self, seq] {
    if (self && self->mShowSeq == seq) self->mAdShown = true;
  };
}

void UIDialogADWin::WatchAdStart() {
  mAdPending = true;
  mAdShown = false;
  // An SDK that never answers: once the loading dialog has given up without
  // an ad on screen, the claim is open again.
  engine::Ref<UIDialogADWin> self(this);
  uint64_t seq = mShowSeq;
  ExtendUtils::DoDelayCallBack(this, ADPresenter::kLoadDialogTimeout + 0.5f, [self, seq] {
    if (self && self->mShowSeq == seq && self->mAdPending && !self->mAdShown) self->OnAdTimeout();
  });
}

void UIDialogADWin::OnAdTimeout() { mAdPending = false; }

// Only locks the dialog: isStartReward now turns away further claims, close taps and ad answers.
// The payout is left to overrides, which have to call this before they start their own reward.
void UIDialogADWin::ADSuccessDeal() {
  isStartReward = true;
  SetCloseVisible(false);
  if (ADWatch) ADWatch->SetInteractable(false);
}

std::string UIDialogADWin::RollFormat() const { return mData.rewardGold != 0 ? "{0:N0}" : "${0:N1}"; }

// Rolls the text to the amount times mul and closes when the roll ends: 500 gold at 2 rolls to
// 1000. Without textDoller there is nothing to wait for, so it closes at once.
void UIDialogADWin::GetReward(double mul) {
  if (!textDoller) {
    OnClose();
    return;
  }
  mCloseAfterRoll = true;
  engine::Ref<UIDialogADWin> self(this);
  double amount = mData.rewardGold != 0 ? mData.rewardGold * mul : mData.rewardMoney * mul;
  textDoller->SetValue(static_cast<float>(amount), TextValueChanger::FormatOf(RollFormat()), MoneyRollDuration,
                       [self] {
                         if (self) self->OnClose();
                       });
}

void UIDialogADWin::OnBtnClose() {
  if (isStartReward || mClosing) return;
  ReportClose();
  Sfx(SoundName::BUTTON);
  if (ab) {
    engine::Ref<UIDialogADWin> self(this);
    AfterClose(adDelayTime, [self] {
      if (self) self->PlayInterAD();
    });
  }
  isStartReward = true;
  OnClose();
}

void UIDialogADWin::PlayInterAD() {
  if (ADPresenter* ad = Ad()) ad->PlayInters(interTag.empty() ? adType : interTag, {}, {}, {}, ab);
}

void UIDialogADWin::RunCallbackNow() {
  // Taken out of mData before the call, so a callback that leads back into the close path cannot
  // be run a second time.
  auto cb = std::move(mData.callfunc);
  mData.callfunc = nullptr;  // the close then has nothing left to run
  if (cb) cb(CloseResult());
}

// Starts the close once per showing. The callback and CloseDialog wait in finish, which runs after
// the 0.5 s hide animation, or from a zero-second timer when there is no Effect.
void UIDialogADWin::OnClose() {
  if (mClosing) return;
  mClosing = true;
  SetCloseVisible(false);
  if (textDoller) {
    textDoller->CompleteImmediately(TextValueChanger::FormatOf(RollFormat()));
    if (AudioHelper* a = AudioHelper::Instance()) a->SoundStop(SoundName::NUMBER);
  }
  engine::Ref<UIDialogADWin> self(this);
  uint64_t seq = mShowSeq;
  auto finish = [self, seq] {
    // A showing that begins during the hide animation raises mShowSeq and clears mClosing, so the
    // old close leaves it alone.
    if (!self || self->mShowSeq != seq || !self->mClosing) return;
    auto cb = self->mData.callfunc;
    self->mData.callfunc = nullptr;  // exactly once per showing
    if (cb) cb(self->CloseResult());
    // Tested again because the callback may have destroyed the dialog.
    if (self) self->CloseDialog();
  };
  if (Effect) {
    DialogEffect::Param ep;
    ep.time = 0.5f;
    ep.endFunc = [finish](const std::any&) { finish(); };
    DialogEffect::ScaleHide(Effect, ep);
  } else {
    ExtendUtils::DoDelayCallBack(this, 0.f, finish);
  }
}

void UIDialogADWin::CloseDialog() {
  UIDialogWin::CloseDialog();
  if (Effect) Effect->SetActive(true);
}

void UIDialogADWin::OnRecycle() { adRecycle(); }

void UIDialogADWin::OnPointerClick(engine::PointerEventData& /*e*/) {
  // Has to be read before CompleteImmediately ends the roll; read afterwards, a tap that cuts the
  // roll short would look like a tap on resting text, and the dialog would stay open.
  bool rolling = textDoller && textDoller->IsRolling();
  if (textDoller && (mData.rewardGold != 0 || mData.rewardMoney != 0))
    textDoller->CompleteImmediately(TextValueChanger::FormatOf(RollFormat()));
  // A finished roll no longer calls its end: close here instead.
  if (isWatchFinish || (rolling && mCloseAfterRoll)) OnClose();
}

void UIDialogADWin::DelayShow() {
  SetCloseVisible(false);
  engine::Ref<UIDialogADWin> self(this);
  ExtendUtils::DoDelayCallBack(this, 2.f, [self] {
    if (self && !self->isStartReward && !self->mClosing) self->SetCloseVisible(true);
  });
}
