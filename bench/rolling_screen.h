#pragma once
// The main screen with every outer cell strip rolling without end: the
// common set-up of the frame and render benchmarks.
#include "core/services.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/world.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"
#include "screens/scenes.h"
#include "slot/main_reel.h"
#include "slot/result_generator.h"
#include "slot/symbol.h"

// False when the screen could not generate a board.
inline bool BuildRollingScreen(engine::World& world) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  Utils::SetSeed(7);
  world.RegisterScene("MainGame", [](engine::World& w, engine::Node* root) {
    core::AddCoreServices(w, root);
    screens::BuildMainGame(w, root);
  });
  world.LoadSceneNow("MainGame");
  world.Step(1.f / 60.f);
  GameModule* game = GameModule::instance();
  if (!game || !game->Logic()) return false;
  ResultGenerator* gen = &game->Logic()->generator;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      if (x == 2 && y == 2) continue;
      game->MainReels[x][y]->DoCellRoll(
          0,
          [gen](int, int, Symbol* s) {
            s->SetTransitionData(gen->CalcResultSymbolDuringRolling(PlayingModelType::Base).type, 1);
          },
          nullptr, 1500, 1 << 28);
    }
  return true;
}
