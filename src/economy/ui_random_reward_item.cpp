/*
 * Trades a rewarded ad for one drawn item. A tap starts a numbered play; the ad's answer, or
 * having no ad presenter, leads to the payout, which draws, credits and then shows the item. The
 * pending flag and play number are shared by the tap, the ad callbacks and the timeout.
 */
#include "economy/ui_random_reward_item.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

void UIRandomRewardItem::Start() {
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_GetNow")) {
    engine::Ref<UIRandomRewardItem> self(this);
    b->onClick.AddListener([self] {
      if (self) self->OnGetNow();
    });
  }
}

void UIRandomRewardItem::OnGetNow() {
  if (mPending) return;
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::BUTTON);
  Report::ReportRandom();
  ADPresenter* ad = Ad();
  if (!ad) {
    Pay();
    return;
  }
  mPending = true;
  // Tells late callbacks apart: if play 1 times out and a new tap starts play 2, an answer to play
  // 1 finds mPlay at 2 and is dropped.
  uint64_t play = ++mPlay;
  engine::Ref<UIRandomRewardItem> self(this);
  ad->PlayReward(
      ADType::RANDOMREWARD,
      [self, play](const std::string&) {
        if (!self || !self->mPending || self->mPlay != play) return;
        // Cleared before paying, so a second answer for the same play fails the check above and
        // pays nothing.
        self->mPending = false;
        self->Pay();
      },
      {},
      [self, play] {
        if (self && self->mPlay == play) self->mShown = true;
      },
      [] {});
  mShown = false;
  // An SDK that never answers must not lock the button: once the loading
  // dialog has given up without an ad on screen, a new tap may try again.
  ExtendUtils::DoDelayCallBack(this, ADPresenter::kLoadDialogTimeout + 0.5f, [self, play] {
    // Only unlocks the button and pays nothing; a timer left from an earlier play fails the number
    // test.
    if (self && self->mPlay == play && self->mPending && !self->mShown) self->mPending = false;
  });
}

void UIRandomRewardItem::Pay() {
  ItemPresenter* bag = Bag();
  if (!bag) return;
  std::vector<Item> items;
  try {
    items = bag->calcRewardItemWithAmount(ConstLookup::Str("gift_reward_id"));
  } catch (const std::exception& e) {
    engine::Log::Error("UIRandomRewardItem: {}", e.what());
    return;
  }
  if (items.empty()) {
    engine::Log::Warn("UIRandomRewardItem: the gift reward drew nothing");
    return;
  }
  mLast = items.front();
  {
    // Held in its own block so that it ends before the dialog opens.
    auto source = bag->LedgerSource("random_reward");
    bag->AddItemDataByType(mLast.type, 1);
  }
  WinFragmentParam p;
  p.itemList = {mLast};
  OpenDialog(kWinFragmentPath, p, true);
}
