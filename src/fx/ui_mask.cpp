/*
 * Keeps one touch mask registered in a service slot and switches its Graphic on or off. OnCreated
 * claims the slot or marks the instance rejected; Start then destroys a rejected one.
 */
#include "fx/ui_mask.h"

#include "engine/ui/graphic.h"
#include "engine/world.h"

UIMask::~UIMask() {
  // A rejected duplicate must not clear the slot of the registered mask.
  if (core::ServiceSlot<UIMask>::ptr == this) core::ServiceSlot<UIMask>::ptr = nullptr;
}

void UIMask::OnCreated() {
  if (UIMask* current = core::ServiceSlot<UIMask>::ptr; current && current != this) {
    mRejected = true;  // destroyed once it starts
    return;
  }
  core::ServiceSlot<UIMask>::ptr = this;
}

void UIMask::SetMackEnable(bool value) {
  if (!GR) GR = GetComponent<engine::Graphic>();
  if (GR) GR->SetEnabled(value);
}

bool UIMask::IsMaskEnabled() const { return GR && GR->enabled(); }

void UIMask::Start() {
  if (mRejected) world()->Destroy(this);
}
