/*
 * Typed reads over Find that never convert: the stored kind must match exactly, so after
 * SetInt(key, 5) GetDouble(key, 1) returns 1, just as for an absent key.
 */
#include "engine/prefs.h"

namespace engine {

int PreferencesStore::GetInt(const std::string& key, int def) const {
  const Value* v = Find(key);
  if (v)
    if (auto* i = std::get_if<int>(v)) return *i;
  return def;
}

double PreferencesStore::GetDouble(const std::string& key, double def) const {
  const Value* v = Find(key);
  if (v)
    if (auto* f = std::get_if<double>(v)) return *f;
  return def;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& def) const {
  const Value* v = Find(key);
  if (v)
    if (auto* s = std::get_if<std::string>(v)) return *s;
  return def;
}

}  // namespace engine
