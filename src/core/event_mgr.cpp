/*
 * Keeps one listener list per event name, keyed by component address, and calls the listeners when
 * that name is published. The lists are shared pointers: pushEvent holds a copy of the pointer
 * while it runs, and the changing methods go through Writable, which clones a list that is in use.
 * Handlers may therefore register and remove listeners during a publication.
 */
#include "core/event_mgr.h"

#include <algorithm>

#include "core/event_names.h"
#include "engine/guard.h"
#include "engine/log.h"

EventMgr::EventMgr() {
  std::vector<std::string> names;
  for (auto n : EventName::kAll) names.emplace_back(n);
  SetRegistEventsName(std::move(names));
}

void EventMgr::SetRegistEventsName(std::vector<std::string> names) {
  RegistEventsName = std::move(names);
  allowed_.clear();
  for (auto& n : RegistEventsName) allowed_.insert(n);
}

EventMgr::List& EventMgr::Writable(std::shared_ptr<List>& list) {
  // A count above one means a running pushEvent also holds this list. The clone replaces the
  // pointer in the table, and the publication goes on with the old list.
  if (list.use_count() > 1) list = std::make_shared<List>(*list);
  return *list;
}

void EventMgr::registEvent(std::string_view eType, engine::Component* node, EventCallback callback) {
  if (!allowed_.contains(eType)) {
    engine::Log::Error(" 没有该消息 {} ----- 来自:{}", eType, engine::Log::StackTrace());
    return;
  }
  auto it = table_.find(eType);
  if (it == table_.end()) {
    auto list = std::make_shared<List>();
    list->push_back({engine::Ref<engine::Component>(node), node, std::move(callback)});
    table_.emplace(std::string(eType), std::move(list));
    return;
  }
  List& list = Writable(it->second);
  // A component has at most one entry per event: registering again replaces the callback and keeps
  // its place in the order.
  for (auto& e : list)
    if (e.key == node && e.node.alive()) {
      e.callback = std::move(callback);
      return;
    }
  std::erase_if(list, [node](const Entry& e) { return e.key == node; });  // a stale entry at a reused address
  list.push_back({engine::Ref<engine::Component>(node), node, std::move(callback)});
}

void EventMgr::pushEvent(std::string_view eType, const std::any& param) {
  auto it = table_.find(eType);
  // The name is not checked against allowed_, so publishing an unknown one passes silently.
  if (it == table_.end()) return;
  std::shared_ptr<List> snapshot = it->second;  // keeps this publication's list alive
  for (const Entry& e : *snapshot) {
    // A listener removed during this publication is still in the snapshot and is called if its
    // component is alive and active.
    engine::Component* c = e.node.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A listener that throws is logged with its node; the others still hear it.
    engine::Guarded(eType, c->node(), [&e, &param] { e.callback(param); });
  }
}

void EventMgr::removeEvents(const engine::Component* node) {
  for (auto& [name, list] : table_) {
    // Looking first avoids cloning a list that has no entry for this component.
    bool has = std::any_of(list->begin(), list->end(), [node](const Entry& e) { return e.key == node; });
    if (has) std::erase_if(Writable(list), [node](const Entry& e) { return e.key == node; });
  }
}

void EventMgr::removeEvents(std::string_view eType, const engine::Component* node) {
  auto it = table_.find(eType);
  if (it == table_.end()) return;
  auto& list = it->second;
  bool has = std::any_of(list->begin(), list->end(), [node](const Entry& e) { return e.key == node; });
  if (has) std::erase_if(Writable(list), [node](const Entry& e) { return e.key == node; });
}

void EventMgr::removeAllEvents() { table_.clear(); }

size_t EventMgr::ListenerCount(std::string_view eType) const {
  auto it = table_.find(eType);
  // Counts entries, including those whose component is inactive.
  return it == table_.end() ? 0 : it->second->size();
}
