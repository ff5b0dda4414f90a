#pragma once
// The developer controls exist only in a developer build of the session
// (`eggline --dev`): the test dialog keys and the free-gold key (DevKeys),
// the test rewarded-ad button and the cash-out developer panel. A player's
// game has none of them. The switch belongs to the world and is read when
// the main scene is built.
#include "engine/world.h"

namespace screens {

struct DevMode {
  bool enabled = false;
};

inline void SetDevMode(engine::World& world, bool enabled) { world.Service<DevMode>().enabled = enabled; }
inline bool DevModeOn(const engine::World& world) {
  const DevMode* d = world.FindService<DevMode>();
  return d && d->enabled;
}

}  // namespace screens
