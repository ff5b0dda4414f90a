/*
 * Opens the feature dialogs so that the caller's flow goes on whether or not the dialog can be
 * shown. TryOpen reports failure instead of throwing, and the openers then run the continuation
 * themselves. One-shot wrappers keep a continuation from running twice when both the dialog and
 * the fallback call it.
 */
#include "features/feature_dialogs.h"

#include <memory>

#include "dialogs/ui_dialog_win.h"
#include "dialogs/ui_presenter.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace FeatureDialogs {
namespace {

// Runs `fn` at most once, however many copies of the wrapper are called.
std::function<void()> Once(std::function<void()> fn) {
  // Shared, because copying a std::function copies its captures; a plain bool would give each copy
  // its own flag.
  auto done = std::make_shared<bool>(false);
  return [done, fn = std::move(fn)] {
    if (*done) return;
    *done = true;
    if (fn) fn();
  };
}

// Opens `path` with `param`; false (logged) when it cannot be shown.
bool TryOpen(const std::string& path, const std::any& param) {
  UIPresenter* presenter = UIPresenter::instance();
  if (!presenter) {
    engine::Log::Warn("dialog '{}' skipped: no dialog presenter in this scene", path);
    return false;
  }
  if (!engine::Resources::HasTemplate(path)) {
    engine::Log::Warn("dialog '{}' skipped: no template registered", path);
    return false;
  }
  // OpenDialog may run the callback and still throw; the caller's fallback is then a no-op.
  try {
    presenter->OpenDialog(path, param);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("dialog '{}' could not open: {}", path, e.what());
    return false;
  }
}

}  // namespace

bool CanOpen(const std::string& path) { return UIPresenter::instance() && engine::Resources::HasTemplate(path); }

void OpenRewardExhibition(std::vector<Item> items, int type, std::function<void()> endFunc) {
  auto end = Once(std::move(endFunc));
  RewardExhibitionParam p{std::move(items), end, type};
  if (!TryOpen(kRewardExhibitionPath, p)) end();
}

void OpenJackpot(int carringType, double value, std::function<void()> endFunc) {
  auto end = Once(std::move(endFunc));
  UIDialogWin::Param p;
  p.rewardGold = static_cast<float>(value);
  p.type = carringType;
  p.callfunc = [end](const std::any&) { end(); };
  if (!TryOpen(kJackpotPath, p)) end();
}

void OpenMoreTime(std::function<void()> accept, std::function<void()> decline) {
  // One answer only, whichever comes first.
  auto answered = std::make_shared<bool>(false);
  // Both answers test one flag, which two separate Once wrappers would not do: after a yes, the
  // closing dialog's no is ignored.
  auto yes = [answered, accept] {
    if (*answered) return;
    *answered = true;
    if (accept) accept();
  };
  auto no = [answered, decline] {
    if (*answered) return;
    *answered = true;
    if (decline) decline();
  };
  MoreTimeParam p;
  p.callfunc = [yes](const std::any&) { yes(); };
  p.closefunc = no;
  // A dialog that cannot open counts as declined, so the bonus game goes on to settle.
  if (!TryOpen(kMoreTimePath, p)) no();
}

}  // namespace FeatureDialogs
