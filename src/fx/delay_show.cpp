#include "fx/delay_show.h"

void DelayShow::Begin() {
  if (!target) return;
  target->SetActive(false);
  engine::Ref<engine::Node> tgt(target);
  timer = std::make_unique<Timer>(node(), StealthTime, Timer::Action{}, [tgt] {
    if (tgt) tgt->SetActive(true);
  });
  timer->StartOnce();
}

void DelayShow::OnEnable() { Begin(); }

// Targets set after the component was added are handled when it starts.
void DelayShow::Start() {
  if (!timer) Begin();
}

void DelayShow::OnDisable() {
  if (timer) timer->Stop();
  if (target) target->SetActive(false);
}
