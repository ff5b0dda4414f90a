/*
 * Closes a dialog by running OnRecycle while its node still exists, then leaving the node to the
 * presenter, or destroying it when there is none.
 */
#include "dialogs/f_dialog.h"

#include "dialogs/ui_presenter.h"
#include "engine/log.h"
#include "engine/world.h"

void FDialog::CloseDialog() {
  OnRecycle();
  if (UIPresenter* presenter = uiPresenter()) {
    presenter->RecycleDialog(this);
  } else {
    engine::Log::Warn("CloseDialog('{}'): no dialog presenter, destroying the dialog", mPath);
    if (world()) world()->Destroy(node());
  }
}
