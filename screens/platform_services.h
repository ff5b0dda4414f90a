#pragma once
// Set-up of the platform layer in a world.
//   AddPlatformServices   the scene services of the platform: the audit-status
//                         holder, the A/B presenter and (withAds) the ad facade;
//                         it also connects the item store's attribution
//                         counters to analytics once the scene has started.
//   RegisterPlatformScreens  the scene "LoadingScene" and the template of the
//                         ad loading dialog ("Loading/LoadingDialog").
#include "engine/world.h"

namespace engine {
class Driver;
}

namespace platform {
engine::Node* AddPlatformServices(engine::World& world, engine::Node* parent, bool withAds = true);
// Creates the run-long objects of the platform layer (the SDK dispatcher and
// the player profile) under `parent`, unless they exist already.
void AddPersistentObjects(engine::World& world, engine::Node* parent);
void RegisterPlatformScreens(engine::World& world);
// A small developer button that plays a rewarded ad and shows the answer.
engine::Node* AddAdTestButton(engine::World& world, engine::Node* parent);
// Automation: {"cmd":"sdk","message":"7|loadShow"} hands a keyed message to
// the SDK dispatcher, {"cmd":"sdk","ready":"Init|Success"} a readiness
// message, as the platform SDK would.
void AddDriverCommands(engine::Driver& driver);
}  // namespace platform
