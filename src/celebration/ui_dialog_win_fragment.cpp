/*
 * Lays the won items out in a row, then flies them to the redeem button and closes. OnShow builds
 * the icons and starts a 1.2 s wait, FlyAll lifts the button and starts the flights, and the last
 * arrival starts the 0.4 s wait before closing. The button's sorting is borrowed: Raise(true)
 * saves and changes it, and Raise(false) puts it back.
 */
#include "celebration/ui_dialog_win_fragment.h"

#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "core/format.h"
#include "core/utils.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/excel_reader.h"
#include "economy/hud_targets.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"

void UIDialogWinFragment::OnCreated() { mContent = TransformHelper::FindChildByName(node(), "Content"); }

void UIDialogWinFragment::OnShow(const std::any& param) {
  mParam = {};
  if (const auto* p = std::any_cast<Param>(&param)) mParam = *p;
  for (engine::Node* n : mIconList) world()->Destroy(n);
  mIconList.clear();
  mArrived = 0;
  if (mContent && iconTemplate) {
    // Centres the row on x = 0 with 220 between icons: three items give -220, 0 and 220.
    float x0 = -0.5f * 220 * static_cast<float>(mParam.itemList.size() - 1);
    int i = 0;
    for (const Item& item : mParam.itemList) {
      engine::Node* icon = iconTemplate(mContent);
      if (!icon) continue;
      icon->rect().anchoredPosition = {x0 + 220.f * static_cast<float>(i++), 0};
      if (auto* img = TransformHelper::FindChildByName<engine::Image>(icon, "img")) img->sprite = ExhibitionItem::IconOf(item);
      if (engine::Node* txt = icon->FindPath("img/txt"))
        if (auto* t = txt->GetComponent<engine::Text>()) t->SetText(Format::Multiplier(item.amount));
      mIconList.push_back(icon);
    }
  }
  engine::Ref<UIDialogWinFragment> self(this);
  ExtendUtils::DoDelayCallBack(this, 1.2f, [self] {
    if (self) self->FlyAll();
  });
}

void UIDialogWinFragment::Raise(bool up) {
  if (up) {
    mRaised = HudTargets::RedeemButton(*world());
    if (!mRaised) return;
    mRaisedOverride = mRaised->overrideSorting;
    mRaisedOrder = mRaised->sortingOrder;
    mRaised->overrideSorting = true;
    mRaised->sortingOrder = 200;
  } else if (mRaised) {
    mRaised->overrideSorting = mRaisedOverride;
    mRaised->sortingOrder = mRaisedOrder;
    mRaised = nullptr;
  }
}

void UIDialogWinFragment::FlyAll() {
  Raise(true);
  engine::Vec2 target = HudTargets::PosOf(mRaised);
  engine::Ref<UIDialogWinFragment> self(this);
  auto& tweens = world()->tweens();
  size_t total = mIconList.size();
  // mArrived counts the finished flights: with three icons the first two calls return at 1 and 2
  // and the third goes on. With no icons the one direct call passes at once, so the dialog still
  // closes.
  auto arrived = [self, total] {
    if (!self || ++self->mArrived < static_cast<int>(total)) return;
    if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::REEL_STOP);
    ExtendUtils::DoDelayCallBack(self.get(), 0.4f, [self] {
      if (!self) return;
      self->Raise(false);
      self->CloseDialog();
    });
  };
  if (total == 0) {
    arrived();
    return;
  }
  for (engine::Node* icon : mIconList) {
    engine::Vec2 local = icon->parent() ? icon->parent()->rect().WorldToLocal(target) : target;
    // The shift is measured in the parent's local space and then added to anchoredPosition, since
    // the two kinds of position may differ by the anchor.
    engine::Vec2 delta = local - icon->rect().LocalPosition();
    engine::Ref<engine::Node> ref(icon);
    tweens.Scale(icon, 0.6f, 1.f);
    tweens.Move(icon, icon->rect().anchoredPosition + delta, 1.f).SetEase(engine::Ease::InBack).OnComplete([ref, arrived] {
      if (ref) ref->SetActive(false);
      arrived();
    });
  }
}

void UIDialogWinFragment::OnRecycle() {
  // Does nothing after a normal close, as mRaised is already null; it restores the button when the
  // dialog is recycled before the flights end.
  Raise(false);
  auto end = std::move(mParam.endfunc);
  mParam.endfunc = nullptr;
  if (end) end();
}
