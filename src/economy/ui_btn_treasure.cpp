/*
 * Runs the chest button from tap to payout. Start reads the timings, the payout table and the
 * saved count, then ApplyAudit decides whether the chest shows and its highlight blinks. OnTap
 * plays the ad; a success sets mHidden, which blocks further payouts until the hide timer ends,
 * and Pay credits the money, raises rewardTimes and opens the toast. ParseTable, ChestKey and
 * EntryFor turn the constant's text and the count into a base amount, which ChestAmount multiplies
 * by the money rate.
 */
#include "economy/ui_btn_treasure.h"

#include <cstdlib>

#include "analytics/report.h"
#include "core/content_error.h"
#include "core/event_names.h"
#include "core/extend_utils.h"
#include "core/format.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "dialogs/ui_dialog_normal_base.h"
#include "economy/const_lookup.h"
#include "economy/hud_targets.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "economy/ui_dialog_ad_money.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "dialogs/hide_over_time.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"
#include "platform/test_presenter.h"

namespace {
constexpr const char* kTable = "FLOAT_CHEST_REWARD";

// Gives an empty string when s holds nothing but chars; ParseTable relies on this to skip blank
// pieces and refuse empty keys.
std::string Trim(std::string s, const char* chars) {
  size_t a = s.find_first_not_of(chars);
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(chars);
  return s.substr(a, b - a + 1);
}
}  // namespace

UIBtnTreasure::UIBtnTreasure() = default;
UIBtnTreasure::~UIBtnTreasure() = default;

// Drops the braces, splits at commas and then at the first colon, so { "0":2.0, "5":1.0 } becomes
// 0 -> 2 and 5 -> 1. Blank pieces, such as the one after a trailing comma, are skipped, and a
// repeated key keeps its last value.
std::map<int, float> UIBtnTreasure::ParseTable(const std::string& text) {
  std::map<int, float> out;
  std::string body;
  for (char c : text)
    if (c != '{' && c != '}') body += c;
  size_t start = 0;
  while (start <= body.size()) {
    size_t comma = body.find(',', start);
    std::string piece = body.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // No comma follows the last piece, so start is pushed past body.size() to fail the loop test.
    start = comma == std::string::npos ? body.size() + 1 : comma + 1;
    if (Trim(piece, " \t\r\n").empty()) continue;
    size_t colon = piece.find(':');
    if (colon == std::string::npos) throw ContentError("const_value", kTable, "no ':' in '" + piece + "'");
    std::string key = Trim(piece.substr(0, colon), " \t\r\n\"");
    std::string val = Trim(piece.substr(colon + 1), " \t\r\n");
    char* end = nullptr;
    long k = std::strtol(key.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so a non-zero *end means trailing junk:
    // "5x" is refused, not read as 5. An empty key leaves *end at zero and needs its own test.
    if (key.empty() || *end) throw ContentError("const_value", kTable, "bad key '" + key + "'");
    float v = std::strtof(val.c_str(), &end);
    if (val.empty() || *end) throw ContentError("const_value", kTable, "bad value '" + val + "'");
    out[static_cast<int>(k)] = v;
  }
  return out;
}

// Counts up to the number of entries are their own key, with 0 raised to 1; higher counts give 10.
// With two entries, 0 and 1 give 1, 2 gives 2, and 3 or more gives 10.
int UIBtnTreasure::ChestKey(int times, size_t entries) {
  if (times < static_cast<int>(entries) + 1) return times < 2 ? 1 : times;
  return 10;
}

// upper_bound finds the first key above the wanted one, so the element before it is the match:
// with keys 0 and 5, key 1 takes entry 0 and key 10 takes entry 5. In an empty table, or below the
// lowest key, there is no element before it, hence the throw.
float UIBtnTreasure::EntryFor(const std::map<int, float>& table, int key) {
  auto it = table.upper_bound(key);
  if (it == table.begin()) throw ContentError("const_value", kTable, "no entry for payout key " + std::to_string(key));
  return std::prev(it)->second;
}

// Passes on EntryFor's ContentError, so callers have to catch it. Without an ItemPresenter the
// rate is 1 and the entry is returned unscaled.
float UIBtnTreasure::ChestAmount() const {
  float entry = EntryFor(rewardControlDic, ChestKey(rewardTimes, rewardControlDic.size()));
  ItemPresenter* bag = Bag();
  double rate = bag ? bag->calcRate(bag->GetMoney(), "s3200003") : 1;
  return static_cast<float>(entry * rate);
}

void UIBtnTreasure::Start() {
  Chest = node()->Find("Chest");
  if (engine::Node* tv = node()->Find("TV")) TV = tv->GetComponent<engine::Button>();
  if (engine::Node* t = node()->Find("Text")) Text = t->GetComponent<engine::Text>();
  Guide = node()->Find("Guide");
  if (ABPresenter* ab = Ab())
    if (ab->commonAdCtg && ab->commonAdCtg->constants) {
      const auto& tv = ab->commonAdCtg->constants->tv;
      if (tv.size() > 0) mHideTime = static_cast<int>(tv[0]);
      if (tv.size() > 1) mShowSecs = tv[1];
      if (tv.size() > 2) mHideSecs = tv[2];
    }
  if (TV) {
    // Takes mHideTime as it is now, so the A/B constants have to be read first.
    mHide = std::make_unique<HideOverTime>(TV->node(), mHideTime);
    engine::Ref<UIBtnTreasure> self(this);
    TV->onClick.AddListener([self] {
      if (self) self->OnTap();
    });
  }
  try {
    rewardControlDic = ParseTable(ConstLookup::Str(kTable));
  } catch (const std::exception& e) {
    // A bad table leaves rewardControlDic empty: ShowAmount then leaves the text alone and Pay
    // logs an error without paying.
    engine::Log::Error("UIBtnTreasure: {}", e.what());
  }
  // Loaded before ShowAmount, whose amount depends on the count.
  if (SaveSystem* save = Save()) rewardTimes = save->LoadInt(SaveKeys::TreasureRewardTimes, 0);
  ShowAmount();
  mStarted = true;
  onEv(EventName::EV_AUDIT, [this](const std::any&) { ApplyAudit(); });
  ApplyAudit();
}

// Runs at start, on EV_AUDIT and when the hide time ends. A missing TestPresenter counts as
// review, so the chest stays hidden while the mode is unknown.
void UIBtnTreasure::ApplyAudit() {
  TestPresenter* test = Test();
  bool review = !test || test->isAudit();
  if (Chest) Chest->SetActive(!review);
  if (review)
    StopBlink();
  else if (!mHidden)
    StartBlink();
}

void UIBtnTreasure::StartBlink() {
  // A running blink is kept, so repeated ApplyAudit calls don't stack sequences on one Guide.
  if (!Guide || mBlink) return;
  engine::Ref<engine::Node> g(Guide);
  auto& tweens = world()->tweens();
  mBlink = tweens.Sequence(Guide);
  mBlink.AppendCallback([g] { if (g) g->alpha = 1; })
      .AppendInterval(mShowSecs)
      .AppendCallback([g] { if (g) g->alpha = 0; })
      .AppendInterval(mHideSecs)
      .SetLoops(-1)
      .SetLooksOnly();  // the blink only shows
}

void UIBtnTreasure::StopBlink() {
  mBlink.Kill();
  // StartBlink refuses to start while mBlink is set, so the handle is emptied too.
  mBlink = {};
  if (Guide) Guide->alpha = 0;
}

void UIBtnTreasure::ShowAmount() {
  if (!Text || rewardControlDic.empty()) return;
  try {
    std::string text(1, '$');
    text.append(Format::Fixed2(ChestAmount()));
    Text->SetText(text);
  } catch (const std::exception& e) {
    engine::Log::Error("UIBtnTreasure: {}", e.what());
  }
}

void UIBtnTreasure::OnTap() {
  if (mHidden) return;
  int64_t now = Utils::CurrentMillTimestamp();
  // Ignored taps don't move mLastTap and so don't extend the wait: after a tap at 0 ms, one at 999
  // is dropped and one at 1000 goes through.
  if (now - mLastTap < sClickTimeVal) return;
  mLastTap = now;
  ADPresenter* ad = Ad();
  if (!ad) return;
  Report::ReportFloatChestClick();
  engine::Ref<UIBtnTreasure> self(this);
  ad->PlayReward(ADType::MAINTREASURE_CLICK, [self](const std::string& result) {
    // Checked again because the state can change while the ad plays; a second success during the
    // hide time pays nothing.
    if (!self || result != "success" || self->mHidden) return;
    self->mHidden = true;
    if (self->TV) self->TV->SetInteractable(false);
    self->StopBlink();
    if (self->mHide)
      self->mHide->StartCalcHideTime(self.get(), nullptr, [self] {
        if (!self) return;
        // Cleared before ApplyAudit, which restarts the blink only when mHidden is false.
        self->mHidden = false;
        if (self->TV) self->TV->SetInteractable(true);
        self->ApplyAudit();
      });
    // The next amount is shown as it stood before this payout.
    self->ShowAmount();
    self->Pay();
  });
}

void UIBtnTreasure::Pay() {
  float amount = 0;
  try {
    amount = ChestAmount();
  } catch (const std::exception& e) {
    engine::Log::Error("UIBtnTreasure: payout not possible: {}", e.what());
    // Leaves before the credit and the count, so rewardTimes isn't raised for a payout that
    // failed.
    return;
  }
  // Credited in the frame the ad reports success, with the payout count in
  // the same commit: a kill while the toast shows neither loses the money
  // nor pays it twice. The toast and the notes' flight only show it.
  if (ItemPresenter* bag = Bag()) {
    auto source = bag->LedgerSource("treasure_chest");
    bag->AddMoney(amount);
  }
  rewardTimes += 1;
  if (SaveSystem* save = Save()) save->Save(SaveKeys::TreasureRewardTimes, rewardTimes);
  Report::ReportFloatChestReward(amount);
  engine::Ref<UIBtnTreasure> self(this);
  UIDialogNormalBase::Param p;
  p.value = Format::Fixed2(amount);
  p.callfunc = [self](const std::any& pos) {
    if (!self) return;
    // The pointer form of any_cast yields null for another type, in which case no notes fly.
    if (const auto* from = std::any_cast<engine::Vec2>(&pos)) {
      EffectDisplayer::ParamFlyGold fly;
      fly.startPos = *from;
      fly.endPos = HudTargets::PosOf(HudTargets::MoneyIcon(*self->world()));
      fly.type = 2;
      self->pushEv(EventName::EV_EFF_FLY_GOLD, fly);
    }
  };
  OpenDialog(UIDialogADMoney::Path, p);
}
