#pragma once
// The dialog presenter: opens dialogs from their templates (registered by
// resource path in screens/), one at a time through a first-in first-out
// queue, or at once outside the queue. Queued dialogs are created once per
// path, cached, and re-shown on later opens. Publishes "EV_DIALOG_OPEN" when
// a queued dialog is shown and "EV_DIALOG_CLOSE" when a cached one closes.
// One instance per world; it becomes the target of FBehaviour::OpenDialog.
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "engine/ref.h"

class FDialog;

// Raised when a dialog cannot be opened: no template at the path, or a
// template without a dialog component.
class DialogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UIPresenter : public FBehaviour, public core::Service<UIPresenter> {
 public:
  UIPresenter();
  ~UIPresenter() override;

  // Opens the dialog at `path` with `param`. Throws DialogError when no
  // template is registered at the path (checked at the request, so a bad
  // path never enters the queue).
  void OpenDialog(const std::string& path, const std::any& param = {}, bool isImmediately = false);
  // Takes a dialog back: a cached one is deactivated and the queue moves on;
  // any other is destroyed.
  void RecycleDialog(FDialog* dialog);

  struct OpenEntry {
    std::string path;
    FDialog* dialog;
    bool immediate;
  };
  // The dialogs shown now, in opening order.
  std::vector<OpenEntry> OpenDialogs() const;
  // The cached dialog of a path (shown or not), or null.
  FDialog* CachedDialog(const std::string& path) const;
  size_t PendingCount() const { return mOpenList.size(); }

  bool IsShowingDialog = false;
  std::map<std::string, engine::Ref<FDialog>> mCache;
  std::deque<std::function<void()>> mOpenList;

 private:
  void Pop();
  void ShowQueued(const std::string& path, const std::any& param);
  FDialog* Create(const std::string& path);
  std::vector<engine::Ref<FDialog>> mImmediate;
  uint64_t mOpenCounter = 0;
};
