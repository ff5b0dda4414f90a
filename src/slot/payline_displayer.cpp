/*
 * Draws each paying line as separate bars between neighbouring icons, as children of this node.
 * mLines keeps a reference to every bar so that ClearLines can remove them when the next roll
 * starts.
 */
#include "slot/payline_displayer.h"

#include <cmath>

#include "core/event_names.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "slot/slot_records.h"

namespace {
// Reads the six hex digits after the #, so #FF8000 gives 0xFF8000. Text that is too short, lacks
// the # or has no leading hex digit gives the default colour.
engine::Color ParseHtmlColor(const std::string& text) {
  if (text.size() >= 7 && text[0] == '#') {
    try {
      return engine::Color::Rgb(static_cast<unsigned>(std::stoul(text.substr(1, 6), nullptr, 16)));
    } catch (const std::exception&) {
    }
  }
  return engine::Color::Rgb(0xFFD54A);
}
}  // namespace

void PaylineDisplayer::Start() {
  onEv(EventName::EV_ROLLING_START, [this](const std::any&) { ClearLines(); });
  onEv(EventName::EV_CALC_RESULT_PAYLINE, [this](const std::any& a) {
    if (auto* lines = std::any_cast<std::vector<PaylineInfo>>(&a)) DrawLines(*lines);
  });
}

void PaylineDisplayer::ClearLines() {
  for (auto& l : mLines)
    if (l) world()->Destroy(l.get());
  mLines.clear();
}

// Adds to the bars already there; only ClearLines removes them.
void PaylineDisplayer::DrawLines(const std::vector<PaylineInfo>& lines) {
  if (!IconOf) return;
  for (const PaylineInfo& line : lines) {
    engine::Color color = ParseHtmlColor(line.lineConf ? line.lineConf->color : std::string());
    // Stops one column early, since each bar joins column c to c + 1.
    for (int c = 0; c + 1 < GameConst::ColCount; ++c) {
      const SymbolInfo* a = line.symbolList[static_cast<size_t>(c)];
      const SymbolInfo* b = line.symbolList[static_cast<size_t>(c + 1)];
      engine::Node* na = a ? IconOf(a->x, a->y) : nullptr;
      engine::Node* nb = b ? IconOf(b->x, b->y) : nullptr;
      if (!na || !nb) continue;
      // Icons have other parents, so their positions go through world space into this node's.
      engine::Vec2 pa = node()->rect().WorldToLocal(na->rect().WorldPosition()) + engine::Vec2{0, 3};
      engine::Vec2 pb = node()->rect().WorldToLocal(nb->rect().WorldPosition()) + engine::Vec2{0, 3};
      engine::Vec2 d = pb - pa;
      engine::Node* seg = world()->CreateNode("Payline", node());
      // The bar is centred between both points: an offset of (30, 40) gives length 50, turned by
      // about 53 degrees.
      seg->rect().SetLocalPosition((pa + pb) * 0.5f);
      seg->rect().sizeDelta = {d.Length(), lineWidth};
      seg->rect().rotationZ = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
      auto* img = seg->AddComponent<engine::Image>();
      img->color = color;
      img->cornerRadius = lineWidth / 2;
      // Keeps the bars from catching clicks meant for what lies below.
      img->raycastTarget = false;
      mLines.emplace_back(seg);
    }
  }
}
