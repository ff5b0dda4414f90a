#pragma once
// The cash entry points of the main screen and their audit switching. In
// review mode (the platform's audit status) the cash-out button, the redeem
// button and the money counter are hidden and a tap on the gold counter does
// nothing; each re-reads the status when it starts and on "EV_AUDIT".
// The components sit on holder nodes that stay active, so that they keep
// hearing the bus while the parts they switch are hidden.
//   UIBtnMainCashOut   "Button": the visual (its child button "Mask" opens the
//                      money page; "Guide" is the finger shown while any
//                      money-page record is ready)
//   UIBtnMainRedeem    "Button": the visual ("Mask" opens the redeem page)
//   TopCounterEntry    the top money counter opens the money page, the gold
//                      counter the gold page
//   AuditStatusChangeDeal  re-applies the status every 2 s for 100 s after
//                      start when the game starts in review mode
#include <string>

#include "cashout/cash_out_records.h"
#include "core/fbehaviour.h"

namespace CashOutEntry {
// True in review mode (and when no audit-status holder exists).
bool InReview();
// Opens the cash-out dialog on a page through the dialog queue.
void OpenCashOut(FBehaviour* from, int page);
}  // namespace CashOutEntry

class UIBtnMainCashOut : public FBehaviour {
 public:
  engine::Node* Button = nullptr;
  void Start() override;
  void GuideCashOut();
  void ApplyAudit();
  bool guideShown() const;

 private:
  engine::Node* mGuide = nullptr;
  bool mHaveCache = false;
  std::string mCachedText;
  CashOutPage mCachedPage;
};

class UIBtnMainRedeem : public FBehaviour {
 public:
  engine::Node* Button = nullptr;
  void Start() override;
  void ApplyAudit();
};

class TopCounterEntry : public FBehaviour {
 public:
  engine::Node* MoneyCounter = nullptr;
  engine::Node* GoldCounter = nullptr;
  void Start() override;
  void ApplyAudit();
};

class AuditStatusChangeDeal : public FBehaviour {
 public:
  // Updated every 1/60 s even inside long frames: it counts its rounds in game time.
  AuditStatusChangeDeal() { updateEverySixtieth_ = true; }
  static constexpr float kInterval = 2.f;
  static constexpr int kRounds = 50;
  engine::Node* CashOutBtn = nullptr;
  engine::Node* RedeemBtn = nullptr;
  void Start() override;
  void Update(float dt) override;

 private:
  float mElapsed = 0;
  int mRounds = 0;
};
