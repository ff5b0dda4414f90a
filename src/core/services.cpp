/*
 * Creates the "Services" node under the given parent, attaches the event, configuration and save
 * components, and returns it.
 */
#include "core/services.h"

#include "core/config_mgr.h"
#include "core/event_mgr.h"
#include "core/save_system.h"

namespace core {
engine::Node* AddCoreServices(engine::World& world, engine::Node* parent) {
  engine::Node* n = world.CreateNode("Services", parent);
  n->AddComponent<EventMgr>();
  n->AddComponent<ConfigMgr>();
  n->AddComponent<SaveSystem>();
  return n;
}
}  // namespace core
