#include "slot/symbol_displayer.h"

#include "engine/log.h"
#include "engine/object_pool.h"
#include "engine/scheduler.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

void SymbolDisplayer::SetDisplayer(const std::string& aniName, int type, int times, std::function<void()> callfunc) {
  if (aniName == mCurAniName && type == mCurAniType) return;
  mCurAniName = aniName;
  mCurAniType = type;
  if (mCallbackWait) world()->scheduler().Cancel(mCallbackWait);
  mCallbackWait = 0;
  if (engine::Node* previous = AniEntity.get()) world()->pool().Return(previous);
  AniEntity.reset();

  if (aniName == "normal") {
    if (MainIcon) {
      auto it = ImageMap.find(type);
      MainIcon->sprite = it == ImageMap.end() ? std::string() : it->second;
      MainIcon->SetNativeSize();
      MainIcon->node()->SetActive(true);
    }
    if (AniNode) AniNode->SetActive(false);
    return;
  }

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
  mCallbackWait = world()->scheduler().Delay(this, 0.f, [this, anim, aniName, times, callfunc] {
    mCallbackWait = 0;
    engine::Animator* a = anim.get();
    if (!a || a->currentState() != aniName) {
      callfunc();
      return;
    }
    float wait = a->GetStateLength(aniName) * static_cast<float>(times);
    mCallbackWait = world()->scheduler().Delay(this, wait, [this, callfunc] {
      mCallbackWait = 0;
      callfunc();
    });
  });
}
