#pragma once
// The game's scenes and templates, built in code.
//   RegisterTemplates()      every template by resource path (effects,
//                            symbol animations, the test dialog); idempotent.
//   RegisterScenes(world)    registers the "MainGame" scene (and the templates).
//   BuildMainGame(world, root)  lays out the main screen under `root` with
//                            its presentation services (sound, dialogs,
//                            effects), for scenes composed elsewhere.
#include "engine/node.h"

namespace engine {
class World;
}

namespace screens {

// The test dialog: a plain dialog with a close button.
inline constexpr const char* kTestDialogPath = "Test/TestDialog";

void RegisterTemplates();
void RegisterScenes(engine::World& world);
engine::Node* BuildMainGame(engine::World& world, engine::Node* root);

}  // namespace screens
