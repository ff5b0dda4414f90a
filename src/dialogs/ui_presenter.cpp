/*
 * Opens dialogs by two routes. Immediate ones are created and shown inside the call, while queued
 * ones wait in mOpenList as closures that Pop runs from the scheduler. Recycling a cached dialog
 * clears IsShowingDialog and calls Pop again, which moves the queue on. Both routes take numbers
 * from mOpenCounter, and OpenDialogs sorts by them.
 */
#include "dialogs/ui_presenter.h"

#include <algorithm>
#include <mutex>

#include "core/event_names.h"
#include "dialogs/f_dialog.h"
#include "engine/driver.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scheduler.h"
#include "engine/world.h"

UIPresenter::UIPresenter() {
  // The automation driver's {"cmd":"dialogs"} lists this thread's open dialogs.
  static std::once_flag once;
  // The provider is set once and outlives single presenters, so it looks up the current one on
  // each call instead of capturing this.
  std::call_once(once, [] {
    engine::Driver::SetDialogsProvider([] {
      std::vector<std::string> out;
      if (UIPresenter* p = core::ServiceSlot<UIPresenter>::ptr)
        for (auto& e : p->OpenDialogs()) out.push_back(e.path);
      return out;
    });
  });
  FBehaviour::SetDialogOpener([](const std::string& path, const std::any& param, bool immediately) {
    UIPresenter* p = core::ServiceSlot<UIPresenter>::ptr;
    if (!p) {
      engine::Log::Error("OpenDialog('{}'): no dialog presenter in this world", path);
      return;
    }
    p->OpenDialog(path, param, immediately);
  });
}

UIPresenter::~UIPresenter() {
  // Checks the slot first, so that a presenter destroyed after another has taken over does not
  // remove the opener that one relies on.
  if (core::ServiceSlot<UIPresenter>::ptr == this) FBehaviour::SetDialogOpener(nullptr);
}

FDialog* UIPresenter::Create(const std::string& path) {
  if (!engine::Resources::HasTemplate(path))
    throw DialogError("no dialog template registered at '" + path + "'");
  engine::Node* n = engine::Resources::Instantiate(*world(), path, node());
  if (!n) throw DialogError("dialog template '" + path + "' built nothing");
  FDialog* dialog = n->GetComponent<FDialog>();
  if (!dialog) dialog = n->GetComponentInChildren<FDialog>(true);
  if (!dialog) {
    // Removes what was built before throwing, so a failed open leaves no stray node under the
    // presenter.
    world()->Destroy(n);
    throw DialogError("dialog template '" + path + "' has no dialog component");
  }
  dialog->mPath = path;
  return dialog;
}

void UIPresenter::OpenDialog(const std::string& path, const std::any& param, bool isImmediately) {
  if (!engine::Resources::HasTemplate(path)) {
    engine::Log::Error("OpenDialog: no dialog template registered at '{}'", path);
    throw DialogError("no dialog template registered at '" + path + "'");
  }
  if (isImmediately) {
    FDialog* dialog = Create(path);
    // Drops references to immediate dialogs that were destroyed without RecycleDialog, so the list
    // does not keep growing.
    std::erase_if(mImmediate, [](const engine::Ref<FDialog>& r) { return !r; });
    mImmediate.emplace_back(dialog);
    dialog->node()->SetAsLastSibling();
    // Numbered before OnShow, so an immediate dialog opened from inside OnShow gets a higher
    // number and sorts after this one.
    dialog->mOpenSeq = ++mOpenCounter;
    dialog->OnShow(param);
    return;
  }
  // Path and param are captured by value because the closure runs after the caller's arguments may
  // be gone.
  mOpenList.push_back([this, path, param] { ShowQueued(path, param); });
  if (!IsShowingDialog) Pop();
}

void UIPresenter::Pop() {
  // Even a zero delay goes through the scheduler, so the dialog is not built inside the OpenDialog
  // or RecycleDialog call that led here.
  world()->scheduler().Delay(this, 0.f, [this] {
    // Normal after the last queued dialog closes, since RecycleDialog calls Pop without looking at
    // the queue.
    if (mOpenList.empty()) return;
    // Set before the action runs, so a queued request made from OnShow waits for this dialog to
    // close.
    IsShowingDialog = true;
    // Taken off the queue before it runs: the action may add entries, and one that fails is not
    // tried again.
    auto action = std::move(mOpenList.front());
    mOpenList.pop_front();
    try {
      action();
    } catch (const std::exception& e) {
      // A dialog that cannot be built must not jam the queue behind it.
      engine::Log::Error("UIPresenter: dialog open failed: {}", e.what());
      // No close can be counted on to clear the flag after a failure, so it is cleared here and
      // the next entry is scheduled. The return skips the open event.
      IsShowingDialog = false;
      if (!mOpenList.empty()) Pop();
      return;
    }
    pushEv(EventName::EV_DIALOG_OPEN);
  });
}

void UIPresenter::ShowQueued(const std::string& path, const std::any& param) {
  FDialog* dialog = nullptr;
  auto it = mCache.find(path);
  // An entry whose dialog has been destroyed holds an empty reference; it counts as missing and is
  // replaced by a new dialog.
  if (it != mCache.end() && it->second) {
    dialog = it->second.get();
    dialog->node()->SetActive(true);
  } else {
    dialog = Create(path);
    mCache[path] = engine::Ref<FDialog>(dialog);
  }
  dialog->node()->SetAsLastSibling();
  dialog->mOpenSeq = ++mOpenCounter;
  dialog->OnShow(param);
}

void UIPresenter::RecycleDialog(FDialog* dialog) {
  if (!dialog) return;
  for (auto& [path, ref] : mCache) {
    // Compared by pointer, not by path, because an immediate dialog can share its path with a
    // cached one.
    if (ref.get() == dialog) {
      dialog->node()->SetActive(false);
      IsShowingDialog = false;
      pushEv(EventName::EV_DIALOG_CLOSE);
      Pop();
      return;
    }
  }
  std::erase_if(mImmediate, [dialog](const engine::Ref<FDialog>& r) { return !r || r.get() == dialog; });
  world()->Destroy(dialog->node());
}

std::vector<UIPresenter::OpenEntry> UIPresenter::OpenDialogs() const {
  std::vector<OpenEntry> out;
  for (auto& [path, ref] : mCache)
    if (FDialog* d = ref.get(); d && d->node()->activeInHierarchy()) out.push_back({path, d, false});
  for (auto& ref : mImmediate)
    if (FDialog* d = ref.get(); d && !d->node()->destroyRequested()) out.push_back({d->DialogPath(), d, true});
  // The map yields cached dialogs by path, with the immediate ones after them, so opening order
  // has to be restored: cached dialogs numbered 3 and 1 and an immediate one numbered 2 come out
  // as 1, 2, 3.
  std::stable_sort(out.begin(), out.end(),
                   [](const OpenEntry& a, const OpenEntry& b) { return a.dialog->mOpenSeq < b.dialog->mOpenSeq; });
  return out;
}

FDialog* UIPresenter::CachedDialog(const std::string& path) const {
  auto it = mCache.find(path);
  // Null stands both for a path never shown through the queue and for a cached dialog that has
  // since been destroyed.
  return it == mCache.end() ? nullptr : it->second.get();
}
