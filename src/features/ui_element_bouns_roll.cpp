/*
 * Animates three money lines that climb linearly from minimum to maximum and start over, each on
 * its own duration. Restart loads the ranges and decides mRolling, without which Update does
 * nothing; Start runs it once and again on each audit event. Update advances the lines and calls
 * Show, which reformats a rising value only when its tenths may have changed.
 */
#include "features/ui_element_bouns_roll.h"

#include <algorithm>
#include <cmath>

#include "core/event_names.h"
#include "core/format.h"
#include "economy/const_lookup.h"
#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/train_carring.h"

void UIElementBounsRoll::Start() {
  onEv(EventName::EV_AUDIT, [this](const std::any&) { Restart(); });
  Restart();
}

void UIElementBounsRoll::Restart() {
  // Cleared first, so both early returns leave the meter idle.
  mRolling = false;
  if (CarringCalculator::IsAuditNow()) {
    // Review mode: no cash values anywhere.
    node()->SetActive(false);
    return;
  }
  const char* ids[3][2] = {{"grand_1", "grand_2"}, {"major_1", "major_2"}, {"mini_1", "mini_2"}};
  engine::Text* texts[3] = {GrandText, MajorText, MiniText};
  float durations[3] = {GrandDuration, MajorDuration, MiniDuration};
  try {
    for (size_t i = 0; i < 3; ++i) {
      Line& l = mLines[i];
      l.text = texts[i];
      l.min = ConstLookup::Float(ids[i][0]);
      l.max = ConstLookup::Float(ids[i][1]);
      // Show divides by the duration, so zero or less becomes 1.
      l.duration = durations[i] > 0 ? durations[i] : 1;
      l.elapsed = 0;
      Show(l, true);
    }
  } catch (const std::exception& e) {
    engine::Log::Error("jackpot meter: {}", e.what());
    node()->SetActive(false);
    return;
  }
  node()->SetActive(true);
  mRolling = true;
}

inline bool UIElementBounsRoll::ShowsText(const Line& l) {
  // The widget's own text is compared too, since the reset to the minimum writes it without
  // updating shownText.
  return l.shown >= l.sameFrom && l.shown < l.sameUpTo && l.text->text() == l.shownText;
}

void UIElementBounsRoll::Show(Line& l, bool atMin) {
  if (atMin) {
    l.shown = l.min;
    if (l.text) l.text->SetText(Format::DollarN2(l.min));
    return;
  }
  l.shown = l.min + (l.max - l.min) * (l.elapsed / l.duration);
  if (!l.text || ShowsText(l)) return;
  mBuf.assign(1, '$');
  Format::AppendNumber(mBuf, l.shown, 1, true);
  // Only tenths are formatted and this zero fills the second decimal: 125.34 reads $125.30.
  mBuf += '0';
  if (l.text->text() != mBuf) l.text->SetText(mBuf);
  l.shownText = mBuf;
  // Tenths k cover [(k - 0.5) / 10, (k + 0.5) / 10); a margin keeps clear of
  // the rounding at the edges, and a value near an edge is formatted each time.
  const double v = l.shown, margin = 1e-9 * std::max(1.0, std::fabs(v));
  // For 125.34, k is 1253 and the tenth spans 125.25 to 125.35; later values short of that upper
  // edge skip the formatting.
  const double k = std::floor(v * 10 + 0.5);
  const double lo = (k - 0.5) / 10, hi = (k + 0.5) / 10;
  const bool inside = v >= 0 && v >= lo + margin && v < hi - margin;
  l.sameFrom = v;
  l.sameUpTo = inside ? hi - margin : -1;
}

void UIElementBounsRoll::Update(float dt) {
  if (!mRolling) return;
  int every = RollSpeedControl > 0 ? RollSpeedControl : 1;
  bool refresh = world()->loop().frameCount() % static_cast<uint64_t>(every) == 0;
  for (Line& l : mLines) {
    l.elapsed += dt;
    if (l.elapsed >= l.duration) {
      // The tween ended: back to the minimum and round again.
      l.elapsed = 0;
      Show(l, true);
      continue;
    }
    if (refresh) Show(l, false);
  }
}

// Gives the value of the last refresh, which trails elapsed when RollSpeedControl is above 1.
double UIElementBounsRoll::GetCurBounsValue(int kind) const {
  if (kind < Grand || kind > Mini) return 0;
  return mLines[static_cast<size_t>(kind)].shown;
}
