#pragma once
// The audit-status holder. "isAudit" = 1 is the normal mode; 0 or absent is
// the review mode, in which every cash feature is hidden.
#include "core/fbehaviour.h"
#include "core/service.h"

class TestPresenter : public FBehaviour, public core::Service<TestPresenter> {
 public:
  // Saves "isAudit" = 1 when not forced and the platform reports no audit, else 0.
  void initAudit(bool forceAudit = false);
  // True in review mode (saved "isAudit", default 0, equals 0).
  bool isAudit();
  // Whether the engine's log output is switched off when the holder is created
  // (release builds of the game; tests keep logs).
  static inline bool sSilenceLogs = false;
  void OnCreated() override;
};
