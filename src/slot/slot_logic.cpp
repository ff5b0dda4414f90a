/*
 * Assembles the slot's tables, generator, evaluator and billboard, and sets up the world nodes
 * they read from.
 */
#include "slot/slot_logic.h"

#include "core/services.h"
#include "economy/item_presenter.h"
#include "platform/test_presenter.h"

// Members initialise in header declaration order, so tables must stay declared before the
// generator and evaluator.
SlotLogic::SlotLogic(ConfigMgr& config, bool withBillboard)
    : tables(config),
      features(billboard, carring),
      generator(tables, withBillboard ? &features : nullptr),
      evaluator(tables) {
  billboard.Init();
}

engine::Node* AddSlotLogicServices(engine::World& world, engine::Node* parent) {
  engine::Node* services = core::AddCoreServices(world, parent);
  engine::Node* game = world.CreateNode("Game", parent);
  game->AddComponent<TestPresenter>();
  game->AddComponent<ItemPresenter>();
  return services;
}
