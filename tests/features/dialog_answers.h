#pragma once
// Answering the game's dialogs the way a player does: the offer of more
// picks by its claim ("Btn_ADWatch") or close button, every other dialog by
// its collect or close button, whichever it shows.
#include <string>
#include <vector>

#include "dialogs/f_dialog.h"
#include "dialogs/ui_presenter.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "features/feature_dialogs.h"

namespace bingo_test {

// The dialog shown on top, or null.
inline FDialog* TopDialog() {
  UIPresenter* presenter = UIPresenter::instance();
  if (!presenter) return nullptr;
  auto open = presenter->OpenDialogs();
  return open.empty() ? nullptr : open.back().dialog;
}
inline std::string TopDialogPath() {
  FDialog* d = TopDialog();
  return d ? d->DialogPath() : "";
}

// Presses `button` of the top dialog when it is shown and can be pressed.
inline bool PressOnTopDialog(const std::string& button) {
  FDialog* d = TopDialog();
  if (!d) return false;
  engine::Node* b = d->node()->Find(button);
  auto* btn = b ? b->GetComponent<engine::Button>() : nullptr;
  if (!btn || !b->activeInHierarchy() || !btn->IsInteractable()) return false;
  btn->Press();
  return true;
}

// Answers the top dialog; false when there is none or it cannot be answered yet.
inline bool AnswerTopDialog(bool acceptOffer) {
  if (TopDialogPath() == FeatureDialogs::kMoreTimePath)
    return PressOnTopDialog(acceptOffer ? "Btn_ADWatch" : "Btn_Close");
  return PressOnTopDialog("Btn_Collect") || PressOnTopDialog("Btn_Close");
}

}  // namespace bingo_test
