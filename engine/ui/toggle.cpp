/*
 * Keeps an on/off state, mirrors it on a check-mark node and lets grouped toggles exclude each
 * other. Clicks and submits reach Set, which may refuse, then stores the state and has the group
 * switch the others off before it announces the change.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  // The guard applies only to an active, enabled toggle; a disabled one can be switched off even
  // if it is the last one on.
  if (ToggleGroup* g = group_.get(); g && isActiveAndEnabled()) {
    if (!on && !g->allowSwitchOff && isOn_ && g->ActiveToggles().size() <= 1) {
      // The group must keep one toggle on.
      RefreshGraphic();
      return;
    }
  }
  bool changed = isOn_ != on;
  // Stored before the group and the listeners run, so they read the new state.
  isOn_ = on;
  RefreshGraphic();
  if (on)
    if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(this, notify);
  if (changed && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::RefreshGraphic() {
  if (graphic && graphic->activeSelf() != isOn_) graphic->SetActive(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = group;
  RefreshGraphic();
  if (group) {
    group->RegisterToggle(this);
    // A toggle that joins while on switches the others off silently.
    if (isOn_) group->NotifyToggleOn(this, false);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  RefreshGraphic();
}

void Toggle::Update(float dt) {
  Selectable::Update(dt);
  RefreshGraphic();  // the check mark may have been assigned after enabling
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(PointerEventData& e) { OnPointerClick(e); }

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also sweeps out references whose toggle is gone.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Iterates over a copy because a listener may add or remove toggles.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == on || !t->isOn_) continue;
    // Written directly rather than through Set, whose keep-one-on guard could refuse.
    t->isOn_ = false;
    t->RefreshGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.get();
    if (!t || !t->isOn_) continue;
    t->isOn_ = false;
    t->RefreshGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace engine
