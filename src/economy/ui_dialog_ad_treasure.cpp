#include "economy/ui_dialog_ad_treasure.h"

#include "analytics/report.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/hud_targets.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "platform/ad_constants.h"

void UIDialogADTreasure::ConfigureAd() {
  adType = ADType::MAINTREASURE;
  interTag = ADType::MAINTREASURE_INTER;
  ctg = AbCtg(ABType::GET_GOLD_REWARD);
  if (!ab) ab = NewInterCtl(ABType::GET_GOLD_REWARD);
}

void UIDialogADTreasure::OnCreated() {
  UIDialogADWin::OnCreated();
  ImgReward = TransformHelper::FindChildByName(node(), "ImgReward");
  ConfigureAd();
}

void UIDialogADTreasure::OnShow(const std::any& param) {
  ConfigureAd();
  mPaid = 0;
  try {
    goldAmount = static_cast<float>(ConstLookup::Float(ConstSettings::FLOAT_COINS_REWARD));
  } catch (const std::exception& e) {
    engine::Log::Error("UIDialogADTreasure: {}", e.what());
    goldAmount = 0;
  }
  UIDialogADWin::OnShow(param);
  // The parameter's callback belongs to the payment, not to every close.
  mPaidFunc = std::move(mData.callfunc);
  mData.callfunc = nullptr;
  if (textDoller) textDoller->initValue("{0:N0}", goldAmount);
  Report::ReportFloatRewardDlgShow();
}

void UIDialogADTreasure::OnShowDeal(const std::any& /*param*/) {
  if (textDoller) textDoller->initValue("{0:N0}", goldAmount);
}

void UIDialogADTreasure::ReportClaim() { Report::ReportFloatRewardDlgClick(1); }
void UIDialogADTreasure::ReportClose() { Report::ReportFloatRewardDlgClick(0); }

void UIDialogADTreasure::ADSuccessDeal() {
  if (isStartReward) return;
  UIDialogADWin::ADSuccessDeal();
  // The gold is credited in the frame the ad reports its success, so the
  // frame's commit saves it with the ad's answer: a kill during the second
  // the coins fly neither loses it nor lets it be paid again.
  if (mPaid == 0) {
    auto cb = std::move(mPaidFunc);
    mPaidFunc = nullptr;
    if (cb) cb(std::any{});
    if (ItemPresenter* bag = Bag()) {
      auto source = bag->LedgerSource("top_up");
      bag->AddGold(goldAmount);
      mPaid = goldAmount;
    }
  }
  if (world()) {
    EffectDisplayer::ParamFlyGold fly;
    fly.startPos = textDoller ? textDoller->transform().WorldCenter() : transform().WorldCenter();
    fly.endPos = HudTargets::PosOf(HudTargets::GoldIcon(*world()));
    fly.type = 1;
    pushEv(EventName::EV_EFF_FLY_GOLD, fly);
  }
  // The second that follows is the coins' flight only.
  engine::Ref<UIDialogADTreasure> self(this);
  uint64_t seq = mShowSeq;
  ExtendUtils::DoDelayCallBack(this, 1.f, [self, seq] {
    if (!self || self->mShowSeq != seq || self->IsClosing()) return;
    self->OnClose();
  });
}

void UIDialogADTreasure::OnPointerClick(engine::PointerEventData& /*e*/) {}
