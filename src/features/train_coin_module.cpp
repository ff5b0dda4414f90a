/*
 * Switches an egg's face between its three texts and the badge icon, so that just the part
 * matching the prize type is visible. SetCarringInfo stores the prize first, so GetData returns
 * the last one set even when display parts are missing.
 */
#include "features/train_coin_module.h"

#include <fmt/format.h>

#include "core/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {
void Show(engine::Component* c, bool on) {
  if (c) c->node()->SetActive(on);
}
}  // namespace

void TrainCoinModule::SetCarringInfo(const CarringInfo& info) {
  mInfo = info;
  Show(moneyText, info.carring_type == CarringInfo::Money);
  Show(goldText, info.carring_type == CarringInfo::Gold);
  Show(giftText, info.carring_type == CarringInfo::Gift);
  bool jackpot = info.carring_type != CarringInfo::Money && info.carring_type != CarringInfo::Gold &&
                 info.carring_type != CarringInfo::Gift;
  Show(icon, jackpot);
  switch (info.carring_type) {
    case CarringInfo::Money:
      if (moneyText) moneyText->SetText(Format::DollarN2(info.amount));
      break;
    case CarringInfo::Gold:
      if (goldText) goldText->SetText(Format::N0(info.amount));
      break;
    case CarringInfo::Gift:
      if (giftText) giftText->SetText(fmt::format("x{}", info.amount));
      break;
    default:
      if (icon) {
        // The type's distance from Grand indexes major_tex: Grand + 2 picks entry 2, the Minor
        // sprite. A type outside the four keeps the previous sprite, though the icon is still
        // shown.
        int i = info.carring_type - CarringInfo::Grand;
        if (i >= 0 && i < static_cast<int>(major_tex.size())) icon->sprite = major_tex[static_cast<size_t>(i)];
        icon->SetNativeSize();
      }
      break;
  }
}

void TrainCoinModule::SetAlpha(float alpha) {
  if (fadeGroup) fadeGroup->alpha = alpha;
}
