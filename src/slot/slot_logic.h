#pragma once
// The slot's game logic without presentation, wired together once: the slot
// tables and their indexes, the bingo billboard, the egg prizes, board
// generation and payline evaluation. The slot screen, the simulator and the
// benchmarks all play through this one assembly.
#include "engine/world.h"
#include "features/bingo_billboard_logic.h"
#include "features/train_carring.h"
#include "slot/billboard_features.h"
#include "slot/payline_evaluator.h"
#include "slot/result_generator.h"
#include "slot/slot_tables.h"

class ConfigMgr;

class SlotLogic {
 public:
  // Throws ContentError when a table is missing or broken. Without the
  // billboard, boards get no eggs from the billboard's placement.
  explicit SlotLogic(ConfigMgr& config, bool withBillboard = true);
  SlotLogic(const SlotLogic&) = delete;
  SlotLogic& operator=(const SlotLogic&) = delete;

  SlotTables tables;
  BingoBillboardLogic billboard;
  CarringCalculator carring;
  BillboardFeatures features;
  ResultGenerator generator;
  PaylineEvaluator evaluator;
};

// Adds what the slot logic reads to a world: the core services, the audit
// status and the item store.
engine::Node* AddSlotLogicServices(engine::World& world, engine::Node* parent = nullptr);
