/*
 * Reads and parses the JSON tables and owns what the whole process shares: the table cache, its
 * mutex and the parse counter, each a function-local static made on first use. The loading
 * templates in the header call these helpers, and must hold ProcessMutex while they touch the
 * cache or the counter.
 */
#include "core/config_mgr.h"

#include "engine/resources.h"
#include "engine/world.h"

namespace config_detail {

ojson ParseText(const std::string& table, const std::string& text) {
  // parse_error derives from the general JSON exception, so it is caught first to keep the byte
  // position in the message.
  try {
    return ojson::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError("table '" + table + "': malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double, and the like.
    throw ContentError("table '" + table + "': malformed JSON: " + e.what());
  }
}

std::string LoadTableText(const std::string& table) {
  // With no current world a temporary Resources is used, so tables can be read before a world
  // exists.
  engine::World* w = engine::World::Current();
  std::optional<std::string> text;
  if (w)
    text = w->resources().LoadText("config/" + table);
  else
    text = engine::Resources().LoadText("config/" + table);
  if (!text) throw ContentError("table '" + table + "': resource config/" + table + " not found");
  return *text;
}

bool HasOverride(const std::string& table) {
  engine::World* w = engine::World::Current();
  return w && w->resources().HasOverride("config/" + table);
}

std::mutex& ProcessMutex() {
  static std::mutex m;
  return m;
}

std::unordered_map<std::string, Cached>& ProcessCache() {
  static std::unordered_map<std::string, Cached> cache;
  return cache;
}

int& ParseCounter() {
  static int n = 0;
  return n;
}

}  // namespace config_detail

int ConfigMgr::ParseCount() {
  std::lock_guard lock(config_detail::ProcessMutex());
  return config_detail::ParseCounter();
}

ConfigMgr& ConfigMgr::Get() {
  if (ConfigMgr* c = instance()) return *c;
  // No service in this world (tools, early start-up): a per-thread fallback.
  static thread_local ConfigMgr fallback;
  return fallback;
}
