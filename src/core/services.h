#pragma once
// Builds the node that carries the core services of a world (event bus,
// configuration tables, save store). Each registers itself when created, so
// all of them exist before any other script's Start runs.
#include "engine/world.h"

namespace core {
engine::Node* AddCoreServices(engine::World& world, engine::Node* parent = nullptr);
}
