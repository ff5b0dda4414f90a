#pragma once
// The simulated SDK's ad, as the window shows it: "Advertisement — simulated",
// the placement, a countdown and then a close button, over everything and
// blocking every tap below it ("DontDestroyOnLoad/SdkAdOverlay").
#include <memory>

#include "sdk/ad_overlay.h"

namespace screens {

inline constexpr const char* kAdOverlayName = "SdkAdOverlay";

std::shared_ptr<AdOverlay> MakeAdOverlay();

}  // namespace screens
