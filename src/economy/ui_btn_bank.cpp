/*
 * Runs the piggy bank button: spins and watched ads fill a bar from 0 to 100, and a full bar opens
 * a dialog that pays gold or money into the item store. SetUp reads the settings and the saved
 * value once the audit state allows it; PlayBankAnim and the progress dialog then add to the bar
 * through AddValue. A full bank opens on a tap, or on a spin click once enough spins have passed,
 * and its payout empties the bar. The blinking guide marks a full bar.
 */
#include "economy/ui_btn_bank.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/ui_dialog_win.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/ab_presenter.h"
#include "platform/test_presenter.h"

namespace {
constexpr const char* kProgressKey = SaveKeys::BankProgress;
constexpr const char* kIconNormal = "Common/img/changicon/ic_bank";
constexpr const char* kIconFilling = "Common/img/changicon/ic_bank_op";
}  // namespace

void UIBtnBank::Start() {
  // The audit state can change after the start, so each event runs SetUp again; mSetUp keeps the
  // one-time part from repeating and adding second listeners.
  onEv(EventName::EV_AUDIT, [this](const std::any&) { SetUp(); });
  SetUp();
}

void UIBtnBank::ApplyAudit() {
  TestPresenter* test = Test();
  // Without a TestPresenter the bank stays hidden, as it does during an audit.
  const bool review = !test || test->isAudit();
  if (btn) btn->SetActive(!review);
  if (engine::Node* p = progress ? progress->node() : nullptr) p->SetActive(!review);
  if (review) StopGuide();
}

void UIBtnBank::SetUp() {
  if (!btn) btn = node()->Find("btn");
  ApplyAudit();
  TestPresenter* test = Test();
  if (!test || test->isAudit() || mSetUp) return;
  mSetUp = true;
  if (!progress)
    if (engine::Node* n = node()->Find("progress")) progress = n->GetComponent<engine::Image>();
  if (!progressText && progress)
    if (engine::Node* n = progress->node()->Find("Text")) progressText = n->GetComponent<engine::Text>();
  if (!guide) guide = node()->Find("guide");
  if (!bankGold) bankGold = node()->Find("bankGold");
  if (!bankMoney) bankMoney = node()->Find("bankMoney");
  if (bankGold) bankGold->SetActive(false);
  if (bankMoney) bankMoney->SetActive(false);
  // A failed look-up is only logged, and the members not yet assigned keep their earlier values:
  // if "bank_type" throws, "bank_max" has already been taken.
  try {
    maxValue = static_cast<float>(ConstLookup::Float("bank_max"));
    rewardType = ConstLookup::Int("bank_type");
  } catch (const std::exception& e) {
    engine::Log::Error("Piggy bank settings: {}", e.what());
  }
  if (ABPresenter* ab = Ab())
    if (ab->commonAdCtg && ab->commonAdCtg->constants) {
      const auto& c = *ab->commonAdCtg->constants;
      // The settings are fractions of a full bar: 0.25 adds 25 points per spin.
      if (!c.bank.empty()) addProgressValue = static_cast<int>(c.bank[0] * 100);
      if (c.bank.size() > 2) {
        // Whole numbers only: 0.5 becomes 0, which StartGuide then raises to its minimum of 0.1.
        guideShow = std::trunc(c.bank[1]);
        guideHide = std::trunc(c.bank[2]);
      }
      addAdProgressValue = static_cast<int>(c.boost * 100);
      if (!c.autoDlg.empty()) autoDlg = c.autoDlg;
    }
  SaveSystem* s = Save();
  int saved = s ? s->LoadInt(kProgressKey, 0) : 0;
  if (saved < 0 || saved > 100) {
    engine::Log::Error("Saved \"BankProgress\" {} is out of 0..100; clamped", saved);
    saved = std::clamp(saved, 0, 100);
  }
  // SetValue also saves the value and starts the guide at 100, so a bank that was full at the last
  // save blinks again at once.
  SetValue(saved);
  if (!IsCanOpenBankDlg() && !firstClick) StopGuide();
  // A bank loaded full may open by itself, just like one that fills during play.
  mBecomeFull = mIsPopDialog = IsCanOpenBankDlg();
  if (btn)
    if (auto* b = btn->GetComponent<engine::Button>()) {
      engine::Ref<UIBtnBank> self(this);
      b->onClick.AddListener([self] {
        if (self) self->OnTap();
      });
    }
  onEv(EventName::EV_CLICK_SPIN, [this](const std::any&) { OnAutoOpen(); });
}

// Every change of the bar goes through here, which keeps the picture, the text and the saved value
// in step.
void UIBtnBank::SetValue(int v) {
  mValue = std::clamp(v, 0, 100);
  if (progress) progress->fillAmount = static_cast<float>(mValue) / 100.f;
  if (progressText) progressText->SetText(std::to_string(mValue) + "%");
  if (SaveSystem* s = Save()) s->Save(kProgressKey, mValue);
  if (mValue >= 100) StartGuide();
}

void UIBtnBank::AddValue(int v) {
  SetValue(mValue + v >= 100 ? 100 : mValue + v);
  if (IsCanOpenBankDlg()) mBecomeFull = mIsPopDialog = true;
}

void UIBtnBank::SetFillingIcon(bool filling) {
  if (!btn) return;
  if (auto* img = btn->GetComponent<engine::Image>()) img->sprite = filling ? kIconFilling : kIconNormal;
}

// Called for a spin: counts it, then fills the bar and shows the fill animation unless the bank is
// already full.
void UIBtnBank::PlayBankAnim() {
  TestPresenter* test = Test();
  if (!test || test->isAudit() || !mSetUp) return;
  // Counted before the full check, because OnAutoOpen waits for a number of spins that go on while
  // the bar is full.
  ++spinTimes;
  if (IsCanOpenBankDlg()) return;
  AddValue(addProgressValue);
  SetFillingIcon(true);
  engine::Node* anim = rewardType == 1 ? bankGold : bankMoney;
  // Used when there is no animation node or animator to give a length.
  float length = 0.8f;
  if (anim) {
    anim->SetActive(true);
    if (auto* a = anim->GetComponent<engine::Animator>()) {
      a->Play("fill");
      length = std::max(0.1f, a->GetStateLength("fill"));
    }
  }
  engine::Ref<UIBtnBank> self(this);
  ExtendUtils::DoDelayCallBack(this, length, [self, anim] {
    if (!self) return;
    self->SetFillingIcon(false);
    if (anim) anim->SetActive(false);
  });
}

// A full bank opens its payout dialog; otherwise the progress dialog offers an ad that adds
// addAdProgressValue points.
void UIBtnBank::OnTap() {
  Report::ReportBankClick();
  if (AudioHelper* a = Audio()) a->SoundPlay(FrameConstants::SoundName::BUTTON);
  if (IsCanOpenBankDlg()) {
    firstClick = true;
    OpenBank();
    return;
  }
  StopGuide();
  UIDialogWin::Param p;
  engine::Ref<UIBtnBank> self(this);
  p.callfunc = [self](const std::any& result) {
    if (!self) return;
    self->SetFillingIcon(false);
    // The progress dialog hands back true when its ad was watched.
    if (const bool* watched = std::any_cast<bool>(&result); watched && *watched)
      self->AddValue(self->addAdProgressValue);
  };
  OpenDialog(kProgressPath, p);
}

void UIBtnBank::OnAutoOpen() {
  // With autoDlg {3, 6} and randomIndex 1, nothing opens until spinTimes reaches 6. The empty test
  // must come first, since size() - 1 would wrap around on an empty list.
  if (!mBecomeFull || autoDlg.empty() || spinTimes < autoDlg[std::min(randomIndex, autoDlg.size() - 1)]) return;
  // An unset bankMayPop counts as a refusal. A tap on a full bank sets firstClick, which also
  // stops the automatic opening.
  if (!(bankMayPop && bankMayPop()) || !mIsPopDialog || firstClick) return;
  spinTimes = 0;
  randomIndex = static_cast<size_t>(Utils::RandomRange(0, static_cast<int>(autoDlg.size()) - 1));
  OpenBank();
}

void UIBtnBank::OpenBank() {
  if (setBankDialogShowing) setBankDialogShowing(true);
  StopGuide();
  mIsPopDialog = false;
  UIDialogWin::Param p;
  p.rewardGold = maxValue;
  p.type = rewardType;
  engine::Ref<UIBtnBank> self(this);
  // The callback serves both the recycle and the payout and tells them apart by the type of the
  // result: only a double pays out.
  p.callfunc = [self](const std::any& result) {
    if (!self) return;
    // On recycle: the normal icon again; a still-full bar may open itself.
    self->SetFillingIcon(false);
    if (self->IsCanOpenBankDlg()) {
      self->mIsPopDialog = true;
      if (self->firstClick) self->StartGuide();
    }
    // On payout (the multiplier, always 1).
    if (const double* mul = std::any_cast<double>(&result)) {
      if (ItemPresenter* bag = Bag()) {
        // Held in a named local so that the source is still "bank" when the amount is added; a
        // temporary would restore the old one first.
        auto source = bag->LedgerSource("bank");
        if (self->rewardType == 1)
          bag->AddGold(*mul * self->maxValue);
        else
          bag->AddMoney(*mul * self->maxValue);
      }
      self->StopGuide();
      // Undoes the full state: this flag blocks OnAutoOpen until AddValue fills the bar again.
      self->mBecomeFull = false;
      self->SetValue(0);
    }
    if (self->setBankDialogShowing) self->setBankDialogShowing(false);
  };
  if (!engine::Resources::HasTemplate(kBankPath)) {
    engine::Log::Error("{}: no dialog template", kBankPath);
    // No dialog means no callback to clear the flag raised at the top, so it is cleared here.
    if (setBankDialogShowing) setBankDialogShowing(false);
    return;
  }
  OpenDialog(kBankPath, p);
}

void UIBtnBank::StartGuide() {
  if (!guide) return;
  guide->SetActive(true);
  // A running blink is kept, so repeated calls for a full bar do not stack sequences.
  if (mBlink) return;
  engine::Ref<engine::Node> g(guide);
  mBlink = world()->tweens().Sequence(guide);
  mBlink.AppendCallback([g] { if (g) g->alpha = 1; })
      .AppendInterval(std::max(0.1f, guideShow))
      .AppendCallback([g] { if (g) g->alpha = 0; })
      .AppendInterval(std::max(0.1f, guideHide))
      .SetLoops(-1);
}

void UIBtnBank::StopGuide() {
  mBlink.Kill();
  // Emptied as well as killed, so that the check in StartGuide lets a new blink begin.
  mBlink = {};
  if (guide) guide->SetActive(false);
}
