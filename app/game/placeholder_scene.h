#pragma once
// A small stand-in main scene, used only when the screens do not register
// "MainGame": a title, a board of shapes and a spin button (Space spins).
namespace engine {
class World;
}

namespace app {
void RegisterPlaceholderScene(engine::World& world);
}
