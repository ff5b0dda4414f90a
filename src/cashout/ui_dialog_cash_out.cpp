#include "cashout/ui_dialog_cash_out.h"

#include <fmt/format.h>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_texts.h"
#include "cashout/personal_info.h"
#include "cashout/ui_btn_cash_out.h"
#include "cashout/ui_dialog_contact_us.h"
#include "core/event_names.h"
#include "core/format.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"
#include "engine/ui/toggle.h"

namespace {
void SetActive(engine::Node* n, bool on) {
  if (n && n->activeSelf() != on) n->SetActive(on);
}

// The page number of a dialog parameter: a plain parameter whose value is
// the page, or the page itself. Anything else is the money page.
int PageOf(const std::any& param) {
  const std::any* v = &param;
  if (const auto* p = std::any_cast<UIDialogNormalBase::Param>(&param)) v = &p->value;
  int page = CashOutConst::kPageMoney;
  if (const int* i = std::any_cast<int>(v)) page = *i;
  return page == CashOutConst::kPageGold ? CashOutConst::kPageGold : CashOutConst::kPageMoney;
}
}  // namespace

// ------------------------------------------------------------ balance switch

void BtnCashOutSwitch::OnCreated() {
  Mask = TransformHelper::FindChildByName(node(), "Mask");
  CurrentTxt = TransformHelper::FindChildByName<engine::Text>(node(), "CurrentTxt");
  InterludeTxt = TransformHelper::FindChildByName<engine::Text>(node(), "InterludeTxt");
  GoldIcon = TransformHelper::FindChildByName(node(), "GoldIcon");
  MoneyIcon = TransformHelper::FindChildByName(node(), "MoneyIcon");
  engine::Ref<BtnCashOutSwitch> self(this);
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Gold"))
    b->onClick.AddListener([self] {
      if (self) self->SetBtnType(0);
    });
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Money"))
    b->onClick.AddListener([self] {
      if (self) self->SetBtnType(1);
    });
}

void BtnCashOutSwitch::SetBtnType(int type) {
  mType = type == 0 ? 0 : 1;
  ItemPresenter* bag = Bag();
  double gold = bag && bag->HasStoredAmount(ItemType::GOLD) ? bag->GetGold() : 0;
  double money = bag && bag->HasStoredAmount(ItemType::MONEY) ? bag->GetMoney() : 0;
  SetActive(GoldIcon, mType == 0);
  SetActive(MoneyIcon, mType != 0);
  if (mType == 0) {
    if (CurrentTxt) CurrentTxt->SetText(Format::N0(gold));
    double rate = 0;
    if (const auto* table = ConfigMgr::GetConfig_S<ExchangeToolsTable>(ExcelReader::kExchangeTools))
      if (const ExchangeTools* t = ExcelReader::GetExchagneToolsByTypeId(table, "200")) rate = t->exchangeRate;
    if (InterludeTxt) {
      TextLanguageCtrl::ShowComposed(InterludeTxt, [amount = Format::DollarN2(gold * rate)] {
        return CashOutTexts::Fill("cashout_estimate", amount);
      });
      SetActive(InterludeTxt->node(), true);
    }
  } else {
    if (CurrentTxt) CurrentTxt->SetText(Format::DollarN2(money));
    SetActive(InterludeTxt ? InterludeTxt->node() : nullptr, false);
  }
  SetActive(Mask, !IsEnable);
}

// ------------------------------------------------------------ dialog

void UIDialogCashOut::OnCreated() {
  UIDialogNormalBase::OnCreated();
  const ExchangeToolsTable& table = ExcelReader::ExchangeToolsConfig();
  mGoldOffers = CashOutRecords::OffersOf(table, CashOutConst::kPageGold);
  mMoneyOffers = CashOutRecords::OffersOf(table, CashOutConst::kPageMoney);

  mContainer = TransformHelper::FindChildByName(node(), "Content");
  mMoneyPanel = TransformHelper::FindChildByName(node(), "MoneyPanel");
  mGoldPanel = TransformHelper::FindChildByName(node(), "GoldPanel");
  if (mMoneyPanel) mMoneyTxt = TransformHelper::FindChildByName<engine::Text>(mMoneyPanel, "Text");
  if (mGoldPanel) mGoldTxt = TransformHelper::FindChildByName<engine::Text>(mGoldPanel, "Text");
  mTitle = TransformHelper::FindChildByName<engine::Text>(node(), "Title");
  if (engine::Node* s = TransformHelper::FindChildByName(node(), "BalanceSwitch"))
    mSwitch = s->GetComponent<BtnCashOutSwitch>();

  engine::Ref<UIDialogCashOut> self(this);
  if (engine::Node* tabs = TransformHelper::FindChildByName(node(), "Tabs")) {
    for (int i = 0; i < CashOutConst::kChannels; ++i) {
      auto* t = TransformHelper::FindChildByName<engine::Toggle>(tabs, fmt::format("Tab_{}", i));
      if (!t) continue;
      PlatformSwitchBtnList.push_back(t);
      const int tab = static_cast<int>(PlatformSwitchBtnList.size()) - 1;
      t->onValueChanged.AddListener([self, tab](bool on) {
        if (self) self->OnPlatformSwitch(on, tab);
      });
    }
  }
  if (auto* ref = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Ref"))
    ref->onClick.AddListener([self] {
      if (!self) return;
      Report::ReportExchangeMoneyExplain();
      UIDialogNormalBase::Param p;
      p.value = static_cast<int>(UIDialogContactUs::TextType::CashOut);
      self->OpenDialog(CashOutPaths::ContactUs, p, true);
    });

  mAccountShow = TransformHelper::FindChildByName(node(), "AccountShow");
  if (mAccountShow) {
    mAccountTxt = TransformHelper::FindChildByName<engine::Text>(mAccountShow, "Text");
    if (mAccountTxt) mAccountTxt->richText = false;  // shown as typed
    if (auto* b = mAccountShow->GetComponent<engine::Button>())
      b->onClick.AddListener([self] {
        if (self) self->OnEditAccount();
      });
  }

  EnsureCards(std::max(mGoldOffers.size(), mMoneyOffers.size()));
  onEv(EventName::EV_CASHOUT_STATE_CHANGE, [this](const std::any&) { SavePage(); });
}

void UIDialogCashOut::EnsureCards(size_t count) {
  engine::Ref<UIDialogCashOut> self(this);
  while (CashOutBtnList.size() < count) {
    engine::Node* n = GenerateApFormObjectPool(CashOutPaths::CashOutCard, mContainer ? mContainer : node());
    if (!n) {
      engine::Log::Error("cash-out: no card template at '{}'", CashOutPaths::CashOutCard);
      return;
    }
    n->SetName(fmt::format("Card_{}", CashOutBtnList.size()));
    auto* card = n->GetComponent<UIBtnCashOut>();
    if (!card) {
      engine::Log::Error("cash-out: the card template has no card component");
      return;
    }
    card->FuncOnClickCashout = [self](UIBtnCashOut* c) {
      if (self) self->OnCashOut(c);
    };
    CashOutBtnList.push_back(card);
  }
}

void UIDialogCashOut::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  mSwitchType = PageOf(param);
  mCashOutDatas = CashOutRecords::Load(*Save(), mSwitchType, ExcelReader::ExchangeToolsConfig());
  // Saved records are the truth: a channel may hold more than the table.
  EnsureCards(mCashOutDatas.LongestChannel());
  if (mTitle)
    TextLanguageCtrl::ShowTag(mTitle, mSwitchType == CashOutConst::kPageGold ? "cashout_title_gold" : "cashout_title_money");
  ShowBalance();
  ShowAccount();
  if (mPlatformType < 0 || mPlatformType >= CashOutConst::kChannels) mPlatformType = 0;
  if (static_cast<size_t>(mPlatformType) < PlatformSwitchBtnList.size())
    PlatformSwitchBtnList[static_cast<size_t>(mPlatformType)]->SetIsOnWithoutNotify(true);
  for (size_t i = 0; i < PlatformSwitchBtnList.size(); ++i)
    if (engine::Node* tick = TransformHelper::FindChildByName(PlatformSwitchBtnList[i]->node(), "tick"))
      SetActive(tick, static_cast<int>(i) == mPlatformType);
  SetPage(mPlatformType);
  Report::ReportEnterExcangeMoeny();
}

void UIDialogCashOut::ShowBalance() {
  ItemPresenter* bag = Bag();
  const bool money = mSwitchType != CashOutConst::kPageGold;
  SetActive(mMoneyPanel, money);
  SetActive(mGoldPanel, !money);
  if (bag && money && mMoneyTxt) mMoneyTxt->SetText(Format::DollarN2(bag->GetMoney()));
  if (bag && !money && mGoldTxt) mGoldTxt->SetText(Format::N0(bag->GetGold()));
  if (mSwitch) mSwitch->SetBtnType(mSwitchType);
}

void UIDialogCashOut::ShowAccount() {
  std::string account = PersonalInfoRules::LoadAccount();
  SetActive(mAccountShow, !account.empty());
  if (mAccountTxt && !account.empty())
    TextLanguageCtrl::ShowComposed(mAccountTxt, [account] { return CashOutTexts::Fill("cashout_account_show", account); });
}

void UIDialogCashOut::OnEditAccount() {
  engine::Ref<UIDialogCashOut> self(this);
  UIDialogNormalBase::Param p;
  PersonalInfo info;
  info.Name = PersonalInfoRules::LoadAccount();
  p.value = info;
  p.callfunc = [self](const std::any& result) {
    const auto* got = std::any_cast<PersonalInfo>(&result);
    if (!got) return;
    PersonalInfoRules::SaveAccount(got->Name);
    if (self) self->ShowAccount();
  };
  OpenDialog(CashOutPaths::PersonalInfo4CashOut, p, true);
}

void UIDialogCashOut::SetPage(int channel) {
  if (channel < 0 || channel >= CashOutConst::kChannels) return;
  mPlatformType = channel;
  auto& records = mCashOutDatas.channels[static_cast<size_t>(channel)];
  for (size_t i = 0; i < CashOutBtnList.size(); ++i) {
    UIBtnCashOut* card = CashOutBtnList[i];
    if (i < records.size()) {
      SetActive(card->node(), true);
      card->SetData(&records[i]);
      card->GuideCashOut();
    } else {
      card->Data = nullptr;
      SetActive(card->node(), false);
    }
  }
}

void UIDialogCashOut::OnPlatformSwitch(bool isOn, int tab) {
  if (tab >= 0 && static_cast<size_t>(tab) < PlatformSwitchBtnList.size())
    if (engine::Node* tick = TransformHelper::FindChildByName(PlatformSwitchBtnList[static_cast<size_t>(tab)]->node(), "tick"))
      SetActive(tick, isOn);
  if (isOn) SetPage(tab);
}

void UIDialogCashOut::OnCashOut(UIBtnCashOut* card) {
  if (!card || !card->Data) return;
  const CashoutDetailInfo& r = *card->Data;
  const float number = static_cast<float>(r.conf.withdrawAmount);
  if (PersonalInfoRules::LoadAccount().empty()) {
    engine::Ref<UIDialogCashOut> self(this);
    engine::Ref<UIBtnCashOut> cardRef(card);
    UIDialogNormalBase::Param p;
    p.value = PersonalInfo{};
    p.callfunc = [self, cardRef](const std::any& result) {
      const auto* info = std::any_cast<PersonalInfo>(&result);
      if (!info || !self) return;
      PersonalInfoRules::SaveAccount(info->Name);
      self->ShowAccount();
      if (cardRef && cardRef->Data) self->OnCashOutStepChange(cardRef.get());
    };
    OpenDialog(CashOutPaths::PersonalInfo4CashOut, p, true);
  } else {
    OnCashOutStepChange(card);
  }
  Report::ReportExchangeMoneyItemClick(mSwitchType, number);
}

void UIDialogCashOut::OnCashOutStepChange(UIBtnCashOut* card) {
  if (!card || !card->Data) return;
  CashoutDetailInfo& r = *card->Data;
  StepCounters c = StepCounters::Read();
  // The card offered the press for what it showed; if the balance or a
  // counter moved since, nothing is taken and the cards show the truth.
  if (!CashOutRules::IsReady(r, c)) {
    RefreshCards();
    ShowBalance();
    return;
  }
  const int from = r.ScheduleStep;
  // The price and the new step are written in this same call, so the frame's
  // one commit holds both.
  if (from == 0) {
    ItemPresenter* bag = Bag();
    if (!bag) return;
    auto source = bag->LedgerSource("cashout_price");
    if (r.conf.type == ItemType::GOLD)
      bag->AddGold(-static_cast<double>(r.conf.amount));
    else
      bag->AddMoney(-static_cast<double>(r.conf.amount));
  }
  CashoutDetailInfo next = r;
  CashOutRules::Advance(next, c, Utils::CurrentTimestamp());
  r = next;
  r.ScheduleStep = from;  // ChangeState moves the step, refreshes and announces it
  mSaved = false;
  card->ChangeState(next.ScheduleStep);
  if (!mSaved) SavePage();
  engine::Log::Info("cash-out: page {} channel {} offer '{}' step {} -> {}", mSwitchType, r.ChannelTag, r.conf.name,
                    from, r.ScheduleStep);
  pushEv(EventName::EV_CHECK_GUIDECASHOUT);
  RefreshCards();
  ShowBalance();
}

void UIDialogCashOut::RefreshCards() {
  for (UIBtnCashOut* card : CashOutBtnList)
    if (card->Data && card->node()->activeSelf()) card->Refresh();
}

void UIDialogCashOut::SavePage() {
  if (SaveSystem* s = Save()) CashOutRecords::Store(*s, mSwitchType, mCashOutDatas);
  mSaved = true;
}

void UIDialogCashOut::OnClose() {
  UIDialogNormalBase::OnClose();
  Report::ReportExchangeMoneyBack();
}
