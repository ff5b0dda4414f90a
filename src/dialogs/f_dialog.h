#pragma once
// Base of every dialog component. The presenter creates a dialog from its
// template, runs OnShow(param) on each open and takes it back through
// CloseDialog (OnRecycle first). Queued dialogs stay alive between uses
// (inactive); immediate ones are destroyed when closed.
#include <any>
#include <cstdint>
#include <string>

#include "core/fbehaviour.h"

class FDialog : public FBehaviour {
 public:
  virtual void OnShow(const std::any& /*param*/) {}
  virtual void OnRecycle() {}
  // Runs OnRecycle, then hands the dialog back to the presenter.
  virtual void CloseDialog();

  // The resource path it was created from (set by the presenter).
  const std::string& DialogPath() const { return mPath; }

 private:
  friend class UIPresenter;
  std::string mPath;
  uint64_t mOpenSeq = 0;
};
