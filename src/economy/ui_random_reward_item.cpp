#include "economy/ui_random_reward_item.h"

#include "analytics/report.h"
#include "audio/audio_helper.h"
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
  engine::Ref<UIRandomRewardItem> self(this);
  ad->PlayReward(
      ADType::RANDOMREWARD,
      [self](const std::string&) {
        if (!self || !self->mPending) return;
        self->mPending = false;
        self->Pay();
      },
      {}, {}, [] {});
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
    auto source = bag->LedgerSource("random_reward");
    bag->AddItemDataByType(mLast.type, 1);
  }
  WinFragmentParam p;
  p.itemList = {mLast};
  OpenDialog(kWinFragmentPath, p, true);
}
