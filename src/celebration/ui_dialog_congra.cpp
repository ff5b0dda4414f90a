// The congratulation dialogs: free-game start notice, newcomer gift, app rating.
#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "celebration/ui_dialog_app_score.h"
#include "celebration/ui_dialog_congra_free.h"
#include "celebration/ui_dialog_extra_reward.h"
#include "dialogs/ui_presenter.h"
#include "core//event_names.h"
#include "core/extend_utils.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/hud_targets.h"
#include "economy/ui_dialog_ad_win.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"
#include "platform/platform_util.h"

using FrameConstants::SoundName;

namespace {
void Sfx(SoundName s) {
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(s);
}
// Runs the param's callfunc once.
void RunOnce(UIDialogWin::Param& p) {
  // The function is moved out and the field cleared before the call, so a callback that leads back
  // here finds nothing left to run. The explicit nullptr is needed because a moved-from
  // std::function has no guaranteed state.
  auto cb = std::move(p.callfunc);
  p.callfunc = nullptr;
  if (cb) cb(std::any{});
}
}  // namespace

// ---- free-game start notice ----

void UIDialogCongraFree::InitScaleAnim() {
  animList.clear();
  // Skips nodes the prefab lacks, so animList holds no null entries.
  auto add = [this](engine::Node* n) {
    if (n) animList.push_back(n);
  };
  add(Title);
  add(TransformHelper::FindChildByName(node(), "Won"));
  add(TransformHelper::FindChildByName(node(), "DollerBox"));
  add(TransformHelper::FindChildByName(node(), "FreeGames"));
  if (Btn_Collect) add(Btn_Collect->node());
  OpenScaleGain = 1.2f;
  NormalScaleGain = 1.05f;
}

void UIDialogCongraFree::OnCreated() {
  UIDialogWin::OnCreated();
  DialogDuration = -1;
  MoneyRollDuration = 1.5f;
  Btn_Collect = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Collect");
  engine::Ref<UIDialogCongraFree> self(this);
  if (Btn_Collect)
    Btn_Collect->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  Inside = TransformHelper::FindChildByName(node(), "Inside");
  Outside = TransformHelper::FindChildByName(node(), "Outside");
  InitScaleAnim();
}

void UIDialogCongraFree::OnShow(const std::any& param) {
  // Cleared before the base call so that gold or a callback from the previous showing can't carry
  // over.
  mData = {};
  UIDialogWin::OnShow(param);
  // Delayed steps keep the number of their showing and stop when it no longer matches, which
  // matters because the same dialog object can be shown again.
  ++mShowSeq;
  mCollecting = false;
  if (textDoller) textDoller->initValue("{0:F0}", 0);
  // Disabled until the opening ends, so a collect can't start its closing animation while the
  // opening one still runs.
  if (Btn_Collect) Btn_Collect->SetInteractable(false);
  // Shrunk to nothing in advance, or Inside would be visible at full size while Outside is still
  // growing.
  if (Inside) Inside->rect().localScale = {0, 0};
  engine::Ref<UIDialogCongraFree> self(this);
  uint64_t seq = mShowSeq;
  auto ready = [self, seq] {
    if (!self || self->mShowSeq != seq || self->mCollecting) return;
    self->OnShowScaleAnim(1.2f, 0.3f);
    if (self->Btn_Collect) self->Btn_Collect->SetInteractable(true);
    if (self->textDoller)
      self->textDoller->SetValue(self->mData.rewardGold, TextValueChanger::FormatOf("{0:F0}"),
                                 self->MoneyRollDuration, nullptr, true);
  };
  auto inside = [self, seq, ready] {
    if (!self || self->mShowSeq != seq) return;
    // A missing node passes control straight to the next step; otherwise the button would stay
    // disabled.
    if (self->Inside)
      DialogEffect::ScaleShow(self->Inside, DialogEffectParam::Timed(0.5f, ready));
    else
      ready();
  };
  if (Outside)
    DialogEffect::ScaleShow(Outside, DialogEffectParam::Timed(0.5f, inside));
  else
    inside();
}

void UIDialogCongraFree::OnCollect() {
  // Lets one collect through per showing; OnShow clears the flag.
  if (mCollecting) return;
  mCollecting = true;
  if (Btn_Collect) Btn_Collect->SetInteractable(false);
  Sfx(SoundName::BUTTON);
  // Jumps to the full reward, so the dialog doesn't close on a half-counted number.
  if (textDoller) {
    textDoller->CompleteImmediately(TextValueChanger::FormatOf("{0:F0}"));
    textDoller->initValue("{0:F0}", mData.rewardGold);
  }
  // The interstitial is requested with empty callbacks, and the closing below doesn't wait for its
  // result.
  if (ADPresenter* ad = Ad())
    ad->PlayInters(ADType::FREEADS_INTER, {}, {}, {}, UIDialogADWin::NewInterCtl(ABType::FREEADS));
  engine::Ref<UIDialogCongraFree> self(this);
  uint64_t seq = mShowSeq;
  auto close = [self, seq] {
    if (self && self->mShowSeq == seq && self->mCollecting) self->CloseDialog();
  };
  // Closing mirrors the opening: Inside shrinks for 0.5 s, then Outside for 0.3 s, so CloseDialog
  // comes about 0.8 s after the click.
  auto outside = [self, seq, close] {
    if (!self || self->mShowSeq != seq) return;
    if (self->Outside)
      DialogEffect::ScaleHide(self->Outside, DialogEffectParam::Timed(0.3f, close));
    else
      close();
  };
  if (Inside)
    DialogEffect::ScaleHide(Inside, DialogEffectParam::Timed(0.5f, outside));
  else
    ExtendUtils::DoDelayCallBack(this, 0.f, outside);
}

// The callback runs on recycling rather than on the click, so the caller continues only after the
// closing animation and the dialog's own close.
void UIDialogCongraFree::OnRecycle() { RunOnce(mData); }

void UIDialogCongraFree::OnPointerClick(engine::PointerEventData& /*e*/) {
  // A tap during the roll skips to the final amount; at other times it does nothing.
  if (textDoller && textDoller->IsRolling()) {
    textDoller->CompleteImmediately(TextValueChanger::FormatOf("{0:F0}"));
    textDoller->initValue("{0:F0}", mData.rewardGold);
  }
}

// ---- newcomer gift ----

void UIDialogExtraReward::InitScaleAnim() {
  animList.clear();
  if (Title) animList.push_back(Title);
  OpenScaleGain = 1.2f;
  NormalScaleGain = 1.05f;
}

void UIDialogExtraReward::OnCreated() {
  UIDialogWin::OnCreated();
  Btn_Collect = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Collect");
  engine::Ref<UIDialogExtraReward> self(this);
  if (Btn_Collect)
    Btn_Collect->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  InitScaleAnim();
}

void UIDialogExtraReward::OnShow(const std::any& param) {
  mData = {};
  UIDialogWin::OnShow(param);
  ++mShowSeq;
  mCollecting = false;
  // Shows the whole reward at once, unlike the free-game notice, which starts from 0 and rolls.
  if (textDoller) textDoller->initValue("{0:N0}", mData.rewardGold);
  Report::ReportNewcomer();
  if (Btn_Collect) {
    // OnCollect hides the button, so a reused dialog has to bring it back.
    Btn_Collect->node()->SetActive(true);
    Btn_Collect->SetInteractable(true);
  }
  engine::Ref<UIDialogExtraReward> self(this);
  uint64_t seq = mShowSeq;
  auto pulse = [self, seq] {
    if (self && self->mShowSeq == seq) self->OnShowScaleAnim(self->OpenScaleGain, 0.3f);
  };
  // The title pulse waits for Effect to finish growing, or starts at once when there is no Effect.
  if (Effect)
    DialogEffect::ScaleShow(Effect, DialogEffectParam::Timed(0.5f, pulse));
  else
    pulse();
}

void UIDialogExtraReward::OnCollect() {
  if (mCollecting) return;
  mCollecting = true;
  Sfx(SoundName::BUTTON);
  // A zero reward sends no coins. The start point is read now, before the hide animation changes
  // the dialog's scale, and falls back to the dialog's centre without an amount text.
  if (mData.rewardGold != 0 && world()) {
    EffectDisplayer::ParamFlyGold fly;
    fly.startPos = textDoller ? textDoller->transform().WorldCenter() : transform().WorldCenter();
    fly.endPos = HudTargets::PosOf(HudTargets::GoldIcon(*world()));
    fly.type = 1;
    pushEv(EventName::EV_EFF_FLY_GOLD, fly);
  }
  if (Btn_Collect) Btn_Collect->node()->SetActive(false);
  Report::ReportNewcomerClick();
  engine::Ref<UIDialogExtraReward> self(this);
  uint64_t seq = mShowSeq;
  // The closing part goes through the delay helper even with zero delay, and checks again that
  // this showing is still the current one.
  ExtendUtils::DoDelayCallBack(this, 0.f, [self, seq] {
    if (!self || self->mShowSeq != seq) return;
    auto close = [self, seq] {
      if (!self || self->mShowSeq != seq || !self->mCollecting) return;
      if (self->textDoller) self->textDoller->CompleteImmediately(TextValueChanger::FormatOf("{0:N0}"));
      self->CloseDialog();
    };
    if (self->Effect)
      DialogEffect::ScaleHide(self->Effect, DialogEffectParam::Timed(0.3f, close));
    else
      close();
  });
}

void UIDialogExtraReward::OnRecycle() {
  // The hide animation shrinks Effect, so its full scale is restored for the next use.
  if (Effect) Effect->rect().localScale = {1, 1};
  RunOnce(mData);
}

void UIDialogExtraReward::OnPointerClick(engine::PointerEventData& /*e*/) {
  if (textDoller && textDoller->IsRolling()) textDoller->CompleteImmediately(TextValueChanger::FormatOf("{0:N0}"));
}

// ---- app rating ----

void UIDialogAppScore::OnCreated() {
  UIDialogWin::OnCreated();
  engine::Ref<UIDialogAppScore> self(this);
  for (int n = 1; n <= 5; ++n) {
    auto* star = TransformHelper::FindChildByName<engine::Button>(node(), "Star_" + std::to_string(n));
    if (!star) continue;
    Stars.push_back(star);
    // A star without a highlight child is stored as null to keep both vectors the same length,
    // hence the null tests where they are read.
    highlightStars.push_back(star->node()->Find("star"));
    star->onClick.AddListener([self, n] {
      if (self) self->OnStar(n);
    });
  }
  if (auto* close = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Close"))
    close->onClick.AddListener([self] {
      if (self) self->OnClose();
    });
}

void UIDialogAppScore::OnShow(const std::any& param) {
  mData = {};
  UIDialogWin::OnShow(param);
  mDone = false;
  // A param of another type leaves openUrlfunc empty, and a high rating then falls back to OpenGP.
  mParam = {};
  if (const auto* p = std::any_cast<ParamAppScore>(&param)) mParam = *p;
  // Clears the stars lit by an earlier showing.
  for (engine::Node* h : highlightStars)
    if (h) h->SetActive(false);
  if (Effect) DialogEffect::ScaleShow(Effect, DialogEffectParam::Timed(0.4f, nullptr));
}

void UIDialogAppScore::OnStar(int n) {
  // mDone is shared with OnClose, so the first tap decides and a second star or the close button
  // is ignored.
  if (mDone) return;
  mDone = true;
  Sfx(SoundName::BUTTON);
  // Index i stands for star i + 1: a tap on star 3 lights indices 0, 1 and 2 and darkens 3 and 4.
  for (size_t i = 0; i < highlightStars.size(); ++i)
    if (highlightStars[i]) highlightStars[i]->SetActive(static_cast<int>(i) < n);
  // Star 4 opens the store page; star 3 just closes the dialog.
  if (n > 3) {
    if (mParam.openUrlfunc)
      mParam.openUrlfunc();
    else if (PlatformUtil* util = PlatformUtil::GetInstance())
      util->OpenGP();
  }
  CloseDialog();
}

void UIDialogAppScore::OnClose() {
  if (mDone) return;
  mDone = true;
  Sfx(SoundName::BUTTON);
  CloseDialog();
}
