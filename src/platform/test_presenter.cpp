/*
 * Keeps the platform's audit answer in the save store, so later reads need no SDK call; without a
 * store, reads report review mode.
 */
#include "platform/test_presenter.h"

#include "core/save_system.h"
#include "engine/log.h"
#include "platform/platform_util.h"
#include "platform/save_keys.h"

void TestPresenter::OnCreated() {
  if (sSilenceLogs) engine::Log::SetEnabled(false);
}

void TestPresenter::initAudit(bool forceAudit) {
  SaveSystem* s = Save();
  if (!s) {
    engine::Log::Error("initAudit: no save store in this scene");
    return;
  }
  // A forced review skips the platform query.
  bool review = forceAudit || PlatformUtil::GetInstance()->GetAuditStatus();
  s->Save(SaveKeys::isAudit, review ? 0 : 1);
}

bool TestPresenter::isAudit() {
  SaveSystem* s = Save();
  return !s || s->LoadInt(SaveKeys::isAudit, 0) == 0;
}
