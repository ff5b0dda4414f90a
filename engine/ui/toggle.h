#pragma once
// Toggle and ToggleGroup. A click flips `isOn` (when interactable); the
// `graphic` node (the check mark) is active exactly while the toggle is on.
// In a group, turning one toggle on turns the others off; without
// `allowSwitchOff` the toggle that is on cannot be switched off by a click.
#include <vector>

#include "engine/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<bool> onValueChanged;
  // The check mark, shown while on.
  Ref<Node> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);              // notifies onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void RefreshGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle of the group off (with notification).
  void NotifyToggleOn(Toggle* t, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
