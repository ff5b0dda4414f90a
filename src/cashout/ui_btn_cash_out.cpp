/*
 * Draws one cash-out record as a card and keeps it current. SetData points the card at the
 * caller's record, and Display redraws everything from that record and freshly read counters,
 * choosing between the price step, the three counter steps and the queue step. In the queue step
 * Update calls ShowQueue when the second changes, and the mShown fields remember what is on screen
 * so that unchanged parts are not rebuilt. A press is handed to FuncOnClickCashout; the card
 * changes the record's step only through ChangeState. OnCreated must run first, since it finds the
 * nodes and records the background heights the later layout starts from.
 */
#include "cashout/ui_btn_cash_out.h"

#include <fmt/format.h>

#include "cashout/cash_out_texts.h"
#include "core/event_names.h"
#include "core/format.h"
#include "core/utils.h"
#include "economy/item_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"

namespace {
constexpr engine::Color kDone = engine::Color::Rgb(0x0CB862);
constexpr engine::Color kInProgress = engine::Color::Rgb(0xE02424);
constexpr engine::Color kWaiting = engine::Color::Rgb(0x000000);
constexpr engine::Color kEnabled = engine::Color::Rgb(0x0CB862);
constexpr engine::Color kDisabled = engine::Color::Rgb(0x858585);
// Row texts by row and state (waiting, in progress, done).
constexpr const char* kRowTags[3][3] = {
    {"cashout_row_request_wait", "cashout_row_request", "cashout_row_request"},
    {"cashout_row_queue_wait", "cashout_row_queue", "cashout_row_queue_done"},
    {"cashout_row_countdown_wait", "cashout_row_countdown_wait", "cashout_row_countdown_done"},
};

// Tolerates a missing node and skips the call when the state already matches, so Display can run
// often without needless switching.
void SetActive(engine::Node* n, bool on) {
  if (n && n->activeSelf() != on) n->SetActive(on);
}
void SetText(engine::Text* t, const std::string& s) {
  if (t && t->text() != s) t->SetText(s);
}
// A text built from translations: built again when the language changes.
void SetLangText(engine::Text* t, std::function<std::string()> compose) {
  if (t) TextLanguageCtrl::ShowComposed(t, std::move(compose));
}
}  // namespace

// ------------------------------------------------------------ row

void CashoutDetailItem::OnCreated() {
  Tag = TransformHelper::FindChildByName<engine::Image>(node(), "Tag");
  Content = TransformHelper::FindChildByName<engine::Text>(node(), "Content");
  Tick = TransformHelper::FindChildByName(node(), "Tick");
}

void CashoutDetailItem::SetState(int state) {
  // An unchanged state leaves the colours alone, so a colour set from outside would stay until the
  // state changes.
  if (state == mState) return;
  mState = state;
  engine::Color c = state == 2 ? kDone : state == 1 ? kInProgress : kWaiting;
  if (Tag) Tag->color = c;
  if (Content) Content->color = state == 0 ? engine::Color::Rgb(0x3A2466) : c;
  SetActive(Tick, state == 2);
}

void CashoutDetailItem::SetContent(const std::string& text) { SetText(Content, text); }

// ------------------------------------------------------------ card

engine::Node* UIBtnCashOut::Child(const char* name) const { return TransformHelper::FindChildByName(node(), name); }

void UIBtnCashOut::OnCreated() {
  mBgLeft = TransformHelper::FindChildByName<engine::Image>(node(), "BgLeft");
  mBgRight = TransformHelper::FindChildByName<engine::Image>(node(), "BgRight");
  // The heights are taken before anything is extended; they are the base for both the collapsed
  // and the extended size.
  if (mBgLeft) mBgLeftHeight = mBgLeft->transform().sizeDelta.y;
  if (mBgRight) mBgRightHeight = mBgRight->transform().sizeDelta.y;
  mChannelIcon = TransformHelper::FindChildByName<engine::Image>(node(), "ChannelIcon");
  mPayoutTxt = TransformHelper::FindChildByName<engine::Text>(node(), "PayoutText");
  mMoneyIcon = Child("MoneyIcon");
  mGoldIcon = Child("GoldIcon");
  mStateNodes = {Child("State0"), Child("State1"), Child("State2")};
  mSlider = TransformHelper::FindChildByName<engine::Slider>(node(), "ProcessSlider");
  mSliderTxt = TransformHelper::FindChildByName<engine::Text>(node(), "SliderTxt");
  mTipsTxt = TransformHelper::FindChildByName<engine::Text>(node(), "CashoutTipsTxt");
  mTipsTxt2 = TransformHelper::FindChildByName<engine::Text>(node(), "CashoutTipsTxt2");
  mDetailHolder = Child("Details");
  for (int i = 0; i < 3; ++i) {
    mDetailItems[static_cast<size_t>(i)] =
        TransformHelper::FindChildByName<CashoutDetailItem>(node(), fmt::format("Row_{}", i));
    if (auto* row = mDetailItems[static_cast<size_t>(i)]) row->Row = i;
  }
  mDetailBtnHolder = Child("DetailBtnHolder");
  mDetailBtn = Child("Btn_Detail");
  mCreditedTxt = TransformHelper::FindChildByName<engine::Text>(node(), "CreditedTxt");
  mBtnCashout = TransformHelper::FindChildByName<engine::Button>(node(), "BtnCashout");
  if (mBtnCashout) mBtnImage = mBtnCashout->GetComponent<engine::Image>();
  mGuide = Child("Guide");
  mStepTxt = TransformHelper::FindChildByName<engine::Text>(node(), "StepText");

  engine::Ref<UIBtnCashOut> self(this);
  if (mBtnCashout)
    mBtnCashout->onClick.AddListener([self] {
      // The press does nothing until both a record and a callback are set. The callback receives
      // the card and decides what the press does.
      if (self && self->Data && self->FuncOnClickCashout) self->FuncOnClickCashout(self.get());
    });
  if (auto* detail = mDetailBtn ? mDetailBtn->GetComponent<engine::Button>() : nullptr)
    detail->onClick.AddListener([self] {
      if (self) self->OnExtendDetail(!self->IsExtend);
    });
  onEv(EventName::EV_CHECK_GUIDECASHOUT, [this](const std::any&) { GuideCashOut(); });
}

void UIBtnCashOut::SetData(CashoutDetailInfo* data) {
  // The record is not copied: ChangeState writes into it and Update reads it each frame, so it
  // must outlive its use here. With null, Display returns early and the old contents stay on
  // screen.
  Data = data;
  Display();
  OnExtendDetail(false);
}

void UIBtnCashOut::Refresh() { Display(); }

bool UIBtnCashOut::guideShown() const { return mGuide && mGuide->activeSelf(); }

void UIBtnCashOut::GuideCashOut() {
  bool show = Data && CashOutRules::ShowsCardGuide(*Data, StepCounters::Read());
  SetActive(mGuide, show);
}

bool UIBtnCashOut::ChangeState(int step) {
  // Returns false without an event when the record is already at this step, for example after
  // CashOutRules::Advance has moved it. Only the step is written here, so the targets and
  // CashoutTime must be set beforehand, as Display reads them at once. The event comes last, so
  // listeners see the new step.
  if (!Data || Data->ScheduleStep == step) return false;
  Data->ScheduleStep = step;
  Display();
  pushEv(EventName::EV_CASHOUT_STATE_CHANGE, Data);
  return true;
}

// The button and the second tip exclude each other: enabling shows the button and hides the tip,
// disabling does the reverse.
void UIBtnCashOut::SetCashOutBtnState(bool enabled) {
  mPressEnabled = enabled;
  if (mBtnCashout) {
    mBtnCashout->SetInteractable(enabled);
    SetActive(mBtnCashout->node(), enabled);
  }
  SetActive(mTipsTxt2 ? mTipsTxt2->node() : nullptr, !enabled);
  if (mBtnImage) mBtnImage->color = enabled ? kEnabled : kDisabled;
}

void UIBtnCashOut::Display() {
  if (!Data) return;
  const CashoutDetailInfo& r = *Data;
  const StepCounters c = StepCounters::Read();
  const bool gold = r.conf.type == ItemType::GOLD;
  // Steps 0, 1 to 3, and 4 map to state nodes 0, 1 and 2.
  const int group = r.ScheduleStep == 0 ? 0 : r.ScheduleStep <= 3 ? 1 : 2;
  for (int i = 0; i < 3; ++i) SetActive(mStateNodes[static_cast<size_t>(i)], i == group);

  // A channel without an icon in the list keeps the sprite it had. The native size is applied
  // after the sprite because it is derived from it.
  if (mChannelIcon && r.ChannelTag >= 0 && static_cast<size_t>(r.ChannelTag) < ChannelsIcons.size()) {
    mChannelIcon->sprite = ChannelsIcons[static_cast<size_t>(r.ChannelTag)];
    mChannelIcon->SetNativeSize();
  }
  SetText(mPayoutTxt, fmt::format("${}", r.conf.withdrawAmount));
  // Steps are stored from 0 but shown from 1, so stored step 4 reads as 5 of 5.
  SetLangText(mStepTxt, [step = std::to_string(r.ScheduleStep + 1)] { return CashOutTexts::Fill2("cashout_step", step, "5"); });
  SetActive(mMoneyIcon, r.ScheduleStep == 0 && !gold);
  SetActive(mGoldIcon, r.ScheduleStep == 0 && gold);
  if (mBgLeft) mBgLeft->transform().sizeDelta.y = mBgLeftHeight;
  if (mBgRight) mBgRight->transform().sizeDelta.y = mBgRightHeight;
  mCountdownRunning = false;

  if (r.ScheduleStep == 0) {
    double balance = c.BalanceFor(r.conf);
    SetActive(mSlider ? mSlider->node() : nullptr, true);
    if (mSlider) {
      // A maximum of at least 1 keeps the slider's range from collapsing when the amount is 0.
      mSlider->SetMaxValue(static_cast<float>(std::max(1, r.conf.amount)));
      mSlider->SetValueWithoutNotify(static_cast<float>(balance));
    }
    SetText(mSliderTxt, gold ? fmt::format("{}/{}", Format::N0(balance), r.conf.amount)
                             : fmt::format("{}/${}", Format::DollarN2(balance), r.conf.amount));
    SetLangText(mTipsTxt2, [gold, price = gold ? Format::N0(r.conf.amount) : fmt::format("${}", r.conf.amount)] {
      return CashOutTexts::Fill(gold ? "cashout_tip_price_gold" : "cashout_tip_price_money", price);
    });
    SetCashOutBtnState(balance >= r.conf.amount);
    ShowRows({QueueView::Waiting, QueueView::Waiting, QueueView::Waiting}, 0);
  } else if (r.ScheduleStep <= 3) {
    // With a target of 25 and a counter of 20 the slider reads "20/25", the tip shows and the
    // button is hidden; at 25 the tip goes and the button appears.
    int need = CashOutRules::Requirement(r), have = CashOutRules::Counter(r, c);
    SetActive(mSlider ? mSlider->node() : nullptr, true);
    if (mSlider) {
      mSlider->SetMaxValue(static_cast<float>(std::max(1, need)));
      mSlider->SetValueWithoutNotify(static_cast<float>(have));
    }
    SetText(mSliderTxt, fmt::format("{}/{}", have, need));
    // Indexed by the step itself; entry 0 is only a filler, as step 0 is handled above.
    static constexpr const char* kTips[4] = {"", "cash_out_7", "cash_out_8", "cash_out_9"};
    SetLangText(mTipsTxt, [tag = kTips[r.ScheduleStep], n = std::to_string(need)] { return CashOutTexts::Fill(tag, n); });
    SetActive(mTipsTxt ? mTipsTxt->node() : nullptr, have < need);
    SetCashOutBtnState(have >= need);
    ShowRows({QueueView::Waiting, QueueView::Waiting, QueueView::Waiting}, 0);
  } else {
    SetActive(mSlider ? mSlider->node() : nullptr, false);
    SetCashOutBtnState(false);
    // Must follow SetCashOutBtnState(false), which has just shown this tip.
    SetActive(mTipsTxt2 ? mTipsTxt2->node() : nullptr, false);
    // No real second, queue number or row state is -1, so the ShowQueue call below redraws
    // everything.
    mShownSecond = -1;
    mShownQueue = -1;
    mShownRows = {-1, -1, -1};
    ShowQueue(Utils::CurrentTimestamp());
  }
  GuideCashOut();
}

void UIBtnCashOut::ShowQueue(int64_t now) {
  if (!Data) return;
  QueueView v = CashOutRules::EvaluateQueue(Data->CashoutTime, now);
  // The queue number drops once a minute, so the rows are rebuilt about that often and not each
  // second. Two minutes after entry it goes from 9000 to 8998.
  if (v.queueNumber != mShownQueue || v.rows[1] != mShownRows[1] || v.rows[2] != mShownRows[2]) {
    mShownQueue = v.queueNumber;
    ShowRows(v.rows, v.queueNumber);
  }
  mCountdownRunning = v.showCountdown;
  SetActive(mCreditedTxt ? mCreditedTxt->node() : nullptr, v.showCountdown);
  // The countdown text is composed at most once for each second shown.
  if (v.showCountdown && now != mShownSecond)
    SetLangText(mCreditedTxt, [left = CashOutRules::FormatCountdown(v.remaining)] {
      return CashOutTexts::Fill("cashout_countdown", left);
    });
  // Set last, since the test above still needs the previous second; Update then skips the
  // remaining frames of this one.
  mShownSecond = now;
}

void UIBtnCashOut::ShowRows(const std::array<int, 3>& states, int queueNumber) {
  mShownRows = states;
  for (int i = 0; i < 3; ++i) {
    CashoutDetailItem* row = mDetailItems[static_cast<size_t>(i)];
    if (!row) continue;
    int st = states[static_cast<size_t>(i)];
    row->SetState(st);
    // The state is used as an index, so it must be 0, 1 or 2. Only the queue row in progress has a
    // place number to fill in.
    const char* tag = kRowTags[i][st];
    bool place = i == 1 && st == QueueView::InProgress;
    SetLangText(row->Content, [tag, place, n = Format::N0(queueNumber)] {
      return place ? CashOutTexts::Fill(tag, n) : GetLanguageStr(tag);
    });
  }
}

void UIBtnCashOut::Update(float) {
  if (!Data || Data->ScheduleStep != 4) return;
  int64_t now = Utils::CurrentTimestamp();
  if (now != mShownSecond) ShowQueue(now);
}

void UIBtnCashOut::OnExtendDetail(bool extended) {
  // Repeating the current state changes nothing.
  if (IsExtend == extended) return;
  IsExtend = extended;
  SetActive(mDetailHolder, extended);
  float extra = extended ? kExtraBackground : 0;
  // Heights are set from the recorded base and not added to the current value, so repeated
  // toggling cannot make the card grow.
  if (mBgLeft) mBgLeft->transform().sizeDelta.y = mBgLeftHeight + extra;
  if (mBgRight) mBgRight->transform().sizeDelta.y = mBgRightHeight + extra;
  transform().sizeDelta.y = extended ? kExtendedHeight : kCollapsedHeight;
  if (mDetailBtnHolder) mDetailBtnHolder->rect().anchoredPosition.y = extended ? -320.f : -80.f;
  if (mDetailBtn) mDetailBtn->rect().rotationZ = extended ? 180.f : 0.f;
}
