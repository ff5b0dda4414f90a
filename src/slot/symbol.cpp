/*
 * Drives one symbol view in two modes: bound to a board cell, with a private copy of its data, or
 * rolling, with no data and a made-up egg prize. Both modes go through UpdateDisplay, which
 * records the shown type and sets the icon and the egg's coin display. RunAni and SetHighLight
 * then read the type from the cell data if there is any, else from the recorded type. Layer
 * changes are kept in layerCtrlor and copied to the node by ApplyLayer.
 */
#include "slot/symbol.h"

#include "core/utils.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "features/train_coin_module.h"
#include "slot/slot_records.h"
#include "slot/symbol_displayer.h"

Symbol::Symbol() = default;
// Defined here because unique_ptr needs the full SymbolInfo to delete it, and the header only
// declares that type.
Symbol::~Symbol() = default;

int GetSymbolLayerOrder(int index) {
  if (index < 0 || index >= GameConst::CellCount || index == 12) return 5;
  // Index 13 is column 2, row 3, so it draws at 5 + 3 = 8.
  return 5 + index % GameConst::RowCount;
}

void Symbol::ApplyLayer() {
  node()->overrideSorting = layerCtrlor.overrideSorting;
  node()->sortingOrder = layerCtrlor.sortingOrder;
}

void Symbol::ActivateCanvasLayer() {
  layerCtrlor.overrideSorting = true;
  ApplyLayer();
}

void Symbol::ResetCanvasLayer() {
  layerCtrlor.overrideSorting = false;
  ApplyLayer();
}

void Symbol::SetCanvasLayer(int layer) {
  layerCtrlor.sortingOrder = layer;
  ApplyLayer();
}

void Symbol::BoundSymbolInfo(const SymbolInfo& info) {
  mData = std::make_unique<SymbolInfo>(info);
  UpdateDisplay(info.type, info.carring ? &*info.carring : nullptr);
  if (MainIcons) MainIcons->ShowIcon(info.type);
  ActivateCanvasLayer();
}

void Symbol::UpdateDisplay(int type, const CarringInfo* carring) {
  mShownType = type;
  if (MainIcons) MainIcons->ShowIcon(type);
  if (DragonDragonCoin) {
    bool show = type == Egg && carring;
    // An egg without a prize, or another type, hides the coin display, so a reused view does not
    // keep an earlier prize.
    DragonDragonCoin->node()->SetActive(show);
    if (show) DragonDragonCoin->SetCarringInfo(*carring);
  }
}

namespace {
float FakeAmount(const char* constId) {
  ItemPresenter* bag = FBehaviour::Bag();
  if (!bag) return 0;
  try {
    return bag->calcFirstRewardAmount(ConstLookup::Str(constId));
  } catch (const std::exception& e) {
    engine::Log::Error("Symbol: no rolling prize amount for '{}': {}", constId, e.what());
    // A failed amount is shown as 0, so a bad setting does not interrupt the rolling.
    return 0;
  }
}
}  // namespace

void Symbol::SetTransitionData(int type, int /*color*/, bool /*isBlur*/) {
  // With the cell data gone, GetData returns null and RunAni plays without a return to the icon.
  mData.reset();
  // The fake prize of a rolling egg is only shown.
  mFakeType = Utils::CosmeticRange(2, 4);
  if (mFakeType == 4) mFakeType = Utils::CosmeticRange(1001, 1004);
  if (type == Egg) {
    CarringInfo fake;
    fake.carring_type = mFakeType;
    if (mFakeType == CarringInfo::Gold)
      fake.amount = FakeAmount("coin_reward_gold_id");
    else if (mFakeType == CarringInfo::Gift)
      fake.amount = FakeAmount("coin_reward_gift_id");
    else
      fake.amount = 1;
    UpdateDisplay(type, &fake);
  } else {
    UpdateDisplay(type, nullptr);
  }
  // UpdateDisplay has shown `type` as "normal" already.
  if (layerCtrlor.overrideSorting) ResetCanvasLayer();
}

void Symbol::RunAni(const std::string& name, int times) {
  if (!MainIcons) return;
  int type = mData ? mData->type : mShownType;
  if (!mData) {
    MainIcons->SetDisplayer(name, type);
    return;
  }
  if (name == "activated") {
    if (times == -1) {
      MainIcons->SetDisplayer(name, type);
      return;
    }
    engine::Ref<Symbol> self(this);
    // Returns to the icon of the type captured here. If the view shows another icon or state
    // first, the displayer cancels this callback.
    MainIcons->SetDisplayer(name, type, times, [self, type] {
      if (self && self->MainIcons) self->MainIcons->ShowIcon(type);
    });
    return;
  }
  MainIcons->SetDisplayer(name, type);
  if (name == "jiesuan" && type == Egg && DragonDragonCoin) {
    if (auto* anim = DragonDragonCoin->node()->GetComponentInChildren<engine::Animator>()) anim->Play("jiesuan");
  }
}

void Symbol::SetHighLight(bool val, bool /*destoryImmediately*/) {
  if (val) {
    RunAni("activated", -1);
    return;
  }
  try {
    if (MainIcons) MainIcons->ShowIcon(mData ? mData->type : mShownType);
  } catch (const std::exception& e) {
    engine::Log::Error("Symbol::SetHighLight: {}", e.what());
  }
}
