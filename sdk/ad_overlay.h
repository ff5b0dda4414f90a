#pragma once
// How a playing ad looks on screen. The simulated SDK decides what happens
// and when; the game's screens draw it (screens/ad_overlay.*). Without an
// overlay (headless) an ad closes by itself after its time.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

// One ad on screen.
class AdOverlayView {
 public:
  virtual ~AdOverlayView() = default;
  // Whole seconds left of the ad; at 0 the close button shows.
  virtual void SetSecondsLeft(int seconds) = 0;
  // Removes the ad from the screen.
  virtual void Hide() = 0;
  // False once the ad's nodes are gone (hidden, or destroyed with the world).
  virtual bool shown() const = 0;
};

class AdOverlay {
 public:
  virtual ~AdOverlay() = default;
  // Puts an ad for `placement` over everything in `world`; `onClose` runs
  // when the player taps its close button.
  virtual std::unique_ptr<AdOverlayView> Show(engine::World& world, const std::string& placement,
                                              std::function<void()> onClose) = 0;
};
