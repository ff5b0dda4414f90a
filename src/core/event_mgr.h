#pragma once
// The string-keyed event bus. Listeners are components; a listener that is
// not active and enabled at publication time is skipped but stays registered.
// Publication works on the listener list as it was when it began; a throwing
// listener is logged with its node (the frame's exception policy,
// engine/guard.h) and the others still hear the event.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/service.h"
#include "engine/node.h"

using EventCallback = std::function<void(const std::any&)>;

class EventMgr : public engine::Component, public core::Service<EventMgr> {
 public:
  EventMgr();
  static EventMgr* ins() { return instance(); }

  // Names that may be registered; filled with the whole catalogue.
  std::vector<std::string> RegistEventsName;
  void SetRegistEventsName(std::vector<std::string> names);

  void registEvent(std::string_view eType, engine::Component* node, EventCallback callback);
  void pushEvent(std::string_view eType, const std::any& param = {});
  void removeEvents(const engine::Component* node);
  void removeEvents(std::string_view eType, const engine::Component* node);
  void removeAllEvents();

  size_t ListenerCount(std::string_view eType) const;

 private:
  struct Entry {
    engine::Ref<engine::Component> node;
    const void* key;
    EventCallback callback;
  };
  using List = std::vector<Entry>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Copy-on-write: a running publication holds the list it started with.
  List& Writable(std::shared_ptr<List>& list);

  std::unordered_map<std::string, std::shared_ptr<List>, Hash, std::equal_to<>> table_;
  std::unordered_set<std::string, Hash, std::equal_to<>> allowed_;
};
