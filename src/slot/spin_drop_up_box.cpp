/*
 * Lets a click on the node's button start a centre spin, unless the game module in use reports one
 * already running.
 */
#include "slot/spin_drop_up_box.h"

#include "engine/ui/selectable.h"
#include "slot/game_module.h"

void SpinDropUpBox::Start() {
  if (auto* b = node()->GetComponent<engine::Button>()) {
    engine::Ref<SpinDropUpBox> self(this);
    b->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}

void SpinDropUpBox::OnClick() {
  GameModule* g = game ? game : GameModule::instance();
  if (g && !g->IsSpining) g->DoCenterSpin();
}
