/*
 * Writes every value through to the preferences store and mirrors it in a map for its kind, so a
 * later load of the same kind is answered from memory. Bools travel to the store as 0 or 1 and
 * 64-bit integers as decimal text. The maps know nothing of each other, so a key has to be saved
 * and loaded as one kind.
 */
#include "core/save_system.h"

#include <charconv>

#include "engine/log.h"
#include "engine/world.h"

engine::PreferencesStore& SaveSystem::Store() {
  engine::World* w = engine::World::Current();
  if (w) return w->prefs();
  // With no current world, each thread falls back to a store of its own.
  static thread_local engine::MemoryPreferences fallback;
  return fallback;
}

void SaveSystem::Save(const std::string& name, int value) {
  Store().SetInt(name, value);
  ints_[name] = value;
}

void SaveSystem::Save(const std::string& name, bool value) {
  Store().SetInt(name, value ? 1 : 0);
  bools_[name] = value;
}

void SaveSystem::Save(const std::string& name, float value) {
  Store().SetFloat(name, value);
  floats_[name] = value;
}

void SaveSystem::Save(const std::string& name, const std::string& value) {
  Store().SetString(name, value);
  strings_[name] = value;
}

void SaveSystem::Save(const std::string& name, int64_t value) {
  Store().SetString(name, std::to_string(value));
  longs_[name] = value;
}

int SaveSystem::LoadInt(const std::string& name, int defaultVal) {
  if (auto it = ints_.find(name); it != ints_.end()) return it->second;
  int v = Store().GetInt(name, defaultVal);
  ints_[name] = v;
  return v;
}

bool SaveSystem::LoadBool(const std::string& name, bool defaultVal) {
  if (auto it = bools_.find(name); it != bools_.end()) return it->second;
  // Only a stored 1 reads as true; a stored 2 or -1 reads as false, whatever the default.
  bool v = Store().GetInt(name, defaultVal ? 1 : 0) == 1;
  bools_[name] = v;
  return v;
}

float SaveSystem::LoadFloat(const std::string& name, float defaultVal) {
  if (auto it = floats_.find(name); it != floats_.end()) return it->second;
  float v = Store().GetFloat(name, defaultVal);
  floats_[name] = v;
  return v;
}

std::string SaveSystem::LoadStr(const std::string& name, const std::string& defaultVal) {
  if (auto it = strings_.find(name); it != strings_.end()) return it->second;
  std::string v = Store().GetString(name, defaultVal);
  strings_[name] = v;
  return v;
}

int64_t SaveSystem::LoadLong(const std::string& name, int64_t defaultVal) {
  if (auto it = longs_.find(name); it != longs_.end()) return it->second;
  std::string text = Store().GetString(name, std::to_string(defaultVal));
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Both checks are needed: ec catches empty text and numbers beyond 64 bits, while the end
  // position catches trailing characters, as in "12abc".
  if (ec != std::errc() || end != text.data() + text.size()) {
    engine::Log::Error("SaveSystem: '{}' holds '{}', not a whole number; read as {}", name, text, defaultVal);
    // For "12abc" the parse has already left 12 in v, so the default must be put back.
    v = defaultVal;
  }
  longs_[name] = v;
  return v;
}

void SaveSystem::DeleteAllData() {
  Store().DeleteAll();
  // The maps must be emptied along with the store, or loads would go on returning the deleted
  // values.
  ints_.clear();
  bools_.clear();
  floats_.clear();
  strings_.clear();
  longs_.clear();
}
