/*
 * Switches a view between a static icon and a pooled animation, and finds the icon of a type
 * quickly. SymbolDisplayer keeps the shown type and state name, and both entry points compare
 * against them first, so a repeated request returns early. A real change calls Leave, which drops
 * the pending callback and returns the animation node to the pool. SymbolIconTable is built once
 * from a map and answers through a byte table, or by binary search when that table is empty.
 */
#include "slot/symbol_displayer.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/render.h"
#include "engine/scheduler.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

SymbolIconTable::SymbolIconTable(const SymbolIconMap& icons) {
  mTypes.reserve(icons.size());
  mIcons.reserve(icons.size());
  // The map iterates in ascending key order, which the binary search in Search relies on.
  for (const auto& [type, sprite] : icons) {
    mTypes.push_back(type);
    mIcons.push_back({sprite, nullptr, 0});
  }
  // Fewer than 255 icons keep the stored position, index + 1, within one byte, with 0 left to mean
  // no icon.
  if (icons.empty() || icons.size() >= 255) return;
  const int64_t span = static_cast<int64_t>(mTypes.back()) - mTypes.front() + 1;
  if (span > 1 << 16) return;
  mFirstType = mTypes.front();
  // Types 2, 3 and 1001 give a span of 1000: slots 0, 1 and 999 hold 1, 2 and 3, and the rest stay
  // 0.
  mSlots.assign(static_cast<size_t>(span), 0);
  for (size_t i = 0; i < mTypes.size(); ++i)
    mSlots[static_cast<size_t>(mTypes[i] - mFirstType)] = static_cast<uint8_t>(i + 1);
}

bool SymbolIconTable::Search(int type, size_t& index) const {
  auto it = std::lower_bound(mTypes.begin(), mTypes.end(), type);
  if (it == mTypes.end() || *it != type) return false;
  index = static_cast<size_t>(it - mTypes.begin());
  return true;
}

void SymbolIconTable::Refresh(Icon& icon) {
  // The generation is read first: a sprite registered meanwhile is looked up again next time.
  icon.generation = engine::ProceduralSpriteGeneration();
  icon.painted = engine::FindProceduralSprite(icon.sprite);
}

void SymbolDisplayer::Leave() {
  // Cancelled first, so a callback meant for the old display cannot fire on the new one.
  if (mCallbackWait) world()->scheduler().Cancel(mCallbackWait);
  mCallbackWait = 0;
  if (engine::Node* previous = AniEntity.get()) world()->pool().Return(previous);
  AniEntity.reset();
}

void SymbolDisplayer::ShowIcon(int type) {
  if (mCurNormal && type == mCurAniType) return;
  mCurAniType = type;
  // An icon shown has left any animation already.
  if (!mCurNormal) {
    mCurAniName = Normal();
    mCurNormal = true;
    Leave();
  }
  if (MainIcon) {
    // The sprite, and its native size as Image::SetNativeSize sets it.
    if (const SymbolIconTable::Icon* icon = Icons ? Icons->Find(type) : nullptr) {
      MainIcon->sprite = icon->sprite;
      if (icon->painted) MainIcon->transform().sizeDelta = icon->painted->nativeSize;
    } else {
      MainIcon->sprite.clear();
    }
    MainIcon->node()->SetActive(true);
  }
  if (AniNode) AniNode->SetActive(false);
}

void SymbolDisplayer::SetDisplayer(const std::string& aniName, int type, int times, std::function<void()> callfunc) {
  if (aniName == Normal()) {
    ShowIcon(type);
    return;
  }
  // A callfunc passed with a repeated request is not kept, and a wait already running goes on.
  if (type == mCurAniType && aniName == mCurAniName) return;
  mCurAniName = aniName;
  mCurNormal = false;
  mCurAniType = type;
  Leave();

  if (MainIcon) MainIcon->node()->SetActive(false);
  engine::Animator* animator = nullptr;
  auto it = AniMap.find(type);
  if (AniNode && it != AniMap.end()) {
    AniNode->SetActive(true);
    if (engine::Node* inst = world()->pool().Get(it->second, AniNode)) {
      inst->rect().anchoredPosition = {0, 0};
      AniEntity = inst;
      animator = inst->GetComponentInChildren<engine::Animator>();
      if (animator) animator->Play(aniName);
    }
  }
  if (!callfunc) return;
  engine::Ref<engine::Animator> anim(animator);
  // The state is checked only after this wait. If it is playing, a second wait of its length times
  // `times` follows: 0.5 s played twice gives 1 s.
  mCallbackWait = world()->scheduler().Delay(this, 0.f, [this, anim, aniName, times, callfunc] {
    mCallbackWait = 0;
    engine::Animator* a = anim.get();
    if (!a || a->currentState() != aniName) {
      callfunc();
      return;
    }
    float wait = a->GetStateLength(aniName) * static_cast<float>(times);
    mCallbackWait = world()->scheduler().Delay(this, wait, [this, callfunc] {
      // Cleared before the call, because callfunc may change the display and so reach Leave, which
      // would otherwise cancel a wait that has already fired.
      mCallbackWait = 0;
      callfunc();
    });
  });
}
