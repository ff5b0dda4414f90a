#pragma once
// The ad loading dialog: a turning spinner shown while a rewarded ad loads.
// It is opened outside the dialog queue and closes itself on "EV_CLOSE_LOAD".
#include "dialogs/f_dialog.h"

class AdLoadDialog : public FDialog {
 public:
  static constexpr const char* Path = "Loading/LoadingDialog";

  void OnCreated() override;
  void OnDestroy() override;

  // Builds the dialog's template under `parent` (registered by path).
  static engine::Node* Build(engine::World& world, engine::Node* parent);

 private:
  engine::Ref<engine::Node> adLoad;
};
