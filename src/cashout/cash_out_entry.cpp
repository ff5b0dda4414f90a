#include "cashout/cash_out_entry.h"

#include "analytics/report.h"
#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_records.h"
#include "core/event_names.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/ui_dialog_normal_base.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "platform/test_presenter.h"

namespace {
void SetActive(engine::Node* n, bool on) {
  if (n && n->activeSelf() != on) n->SetActive(on);
}

// A tap target on a node: its own image becomes a raycast target (a clear
// one is added when it has none), and a button is added when missing.
engine::Button* Tappable(engine::Node* n) {
  if (!n) return nullptr;
  auto* img = n->GetComponent<engine::Image>();
  if (!img) {
    img = n->AddComponent<engine::Image>();
    img->color = {1, 1, 1, 0};
  }
  img->raycastTarget = true;
  auto* b = n->GetComponent<engine::Button>();
  if (!b) {
    b = n->AddComponent<engine::Button>();
    b->transition = engine::Selectable::Transition::None;
  }
  return b;
}
}  // namespace

namespace CashOutEntry {
bool InReview() {
  TestPresenter* t = FBehaviour::Test();
  return !t || t->isAudit();
}

void OpenCashOut(FBehaviour* from, int page) {
  UIDialogNormalBase::Param p;
  p.value = page;
  from->OpenDialog(CashOutPaths::CashOut, p);
}
}  // namespace CashOutEntry

// ------------------------------------------------------------ cash-out button

void UIBtnMainCashOut::Start() {
  if (!Button) Button = TransformHelper::FindChildByName(node(), "Button");
  if (!Button) return;
  mGuide = TransformHelper::FindChildByName(Button, "Guide");
  engine::Ref<UIBtnMainCashOut> self(this);
  if (auto* mask = TransformHelper::FindChildByName<engine::Button>(Button, "Mask"))
    mask->onClick.AddListener([self] {
      if (!self || CashOutEntry::InReview()) return;
      Report::ReportExchangeMoneyClick();
      CashOutEntry::OpenCashOut(self.get(), CashOutConst::kPageMoney);
    });
  onEv(EventName::EV_CHECK_GUIDECASHOUT, [this](const std::any&) { GuideCashOut(); });
  onEv(EventName::EV_MONEY_CHANGE, [this](const std::any&) { GuideCashOut(); });
  onEv(EventName::EV_AUDIT, [this](const std::any&) {
    ApplyAudit();
    GuideCashOut();
  });
  ApplyAudit();
  if (!CashOutEntry::InReview()) GuideCashOut();
}

void UIBtnMainCashOut::ApplyAudit() { SetActive(Button, !CashOutEntry::InReview()); }

bool UIBtnMainCashOut::guideShown() const { return mGuide && mGuide->activeSelf(); }

void UIBtnMainCashOut::GuideCashOut() {
  if (!mGuide) return;
  SaveSystem* save = Save();
  const auto* table = ConfigMgr::GetConfig_S<ExchangeToolsTable>(ExcelReader::kExchangeTools);
  if (!save || !table || CashOutEntry::InReview()) {
    SetActive(mGuide, false);
    return;
  }
  // The records are read again only when their saved text changed (this
  // runs at every spin start and money change).
  const std::string& key = CashOutRecords::Key(CashOutConst::kPageMoney);
  if (!mHaveCache || save->LoadStr(key, "") != mCachedText) {
    mCachedPage = CashOutRecords::Load(*save, CashOutConst::kPageMoney, *table);
    mCachedText = save->LoadStr(key, "");
    mHaveCache = true;
  }
  SetActive(mGuide, CashOutRules::ShowsMainGuide(mCachedPage, StepCounters::Read()));
}

// ------------------------------------------------------------ redeem button

void UIBtnMainRedeem::Start() {
  if (!Button) Button = TransformHelper::FindChildByName(node(), "Button");
  if (!Button) return;
  engine::Ref<UIBtnMainRedeem> self(this);
  if (auto* mask = TransformHelper::FindChildByName<engine::Button>(Button, "Mask"))
    mask->onClick.AddListener([self] {
      if (!self || CashOutEntry::InReview()) return;
      Report::ReportExchangeObjectClick();
      self->OpenDialog(CashOutPaths::RedDeem, UIDialogNormalBase::Param{});
    });
  onEv(EventName::EV_AUDIT, [this](const std::any&) { ApplyAudit(); });
  ApplyAudit();
}

void UIBtnMainRedeem::ApplyAudit() { SetActive(Button, !CashOutEntry::InReview()); }

// ------------------------------------------------------------ top counters

void TopCounterEntry::Start() {
  engine::Ref<TopCounterEntry> self(this);
  if (auto* b = Tappable(MoneyCounter))
    b->onClick.AddListener([self] {
      if (self && !CashOutEntry::InReview()) CashOutEntry::OpenCashOut(self.get(), CashOutConst::kPageMoney);
    });
  if (auto* b = Tappable(GoldCounter))
    b->onClick.AddListener([self] {
      if (self && !CashOutEntry::InReview()) CashOutEntry::OpenCashOut(self.get(), CashOutConst::kPageGold);
    });
  onEv(EventName::EV_AUDIT, [this](const std::any&) { ApplyAudit(); });
  ApplyAudit();
}

void TopCounterEntry::ApplyAudit() { SetActive(MoneyCounter, !CashOutEntry::InReview()); }

// ------------------------------------------------------------ audit re-check

void AuditStatusChangeDeal::Start() {
  if (!CashOutEntry::InReview()) {
    world()->Destroy(node());
    return;
  }
}

void AuditStatusChangeDeal::Update(float dt) {
  mElapsed += dt;
  while (mElapsed >= kInterval && mRounds < kRounds) {
    mElapsed -= kInterval;
    ++mRounds;
    const bool visible = !CashOutEntry::InReview();
    SetActive(CashOutBtn, visible);
    SetActive(RedeemBtn, visible);
    engine::Log::Info("2 seconds update audit={} visible={}", !visible, visible);
  }
  if (mRounds >= kRounds && !node()->destroyRequested()) {
    engine::Log::Info("100秒到，直接删除本物体");
    world()->Destroy(node());
  }
}
