#pragma once
// Typed front to the preferences store, with one memory cache per kind.
// The first read of a never-written key fixes its cached value to that
// read's default. Keys written directly to the store (item amounts, A/B
// counters, the language) must not be read through here.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/service.h"
#include "engine/node.h"
#include "engine/prefs.h"

class SaveSystem : public engine::Component, public core::Service<SaveSystem> {
 public:
  void Save(const std::string& name, int value);
  void Save(const std::string& name, bool value);
  void Save(const std::string& name, float value);
  void Save(const std::string& name, const std::string& value);
  void Save(const std::string& name, const char* value) { Save(name, std::string(value)); }
  void Save(const std::string& name, int64_t value);
  // Objects are stored as their JSON text; a null object as the empty text.
  template <class T>
  void SaveObject(const std::string& name, const T* value) {
    if (!value) {
      Save(name, std::string());
      return;
    }
    nlohmann::ordered_json j = *value;
    Save(name, j.dump());
  }
  template <class T>
  void SaveObject(const std::string& name, const T& value) {
    SaveObject(name, &value);
  }
  void SaveObject(const std::string& name, std::nullptr_t) { Save(name, std::string()); }

  int LoadInt(const std::string& name, int defaultVal = 0);
  bool LoadBool(const std::string& name, bool defaultVal = false);
  float LoadFloat(const std::string& name, float defaultVal = 0);
  std::string LoadStr(const std::string& name, const std::string& defaultVal = "");
  // Stored as decimal text. Foreign text that is not a whole 64-bit number
  // reads as the default (and is logged) instead of failing the reader.
  int64_t LoadLong(const std::string& name, int64_t defaultVal = 0);

  // The default on an empty text or a text that does not parse as T.
  template <class T>
  T LoadObject(const std::string& name, const T& defaultValue) {
    std::string text = LoadStr(name, "");
    if (text.empty()) return defaultValue;
    try {
      return nlohmann::ordered_json::parse(text).get<T>();
    } catch (const std::exception&) {
      return defaultValue;
    }
  }

  void DeleteAllData();

  static engine::PreferencesStore& Store();

 private:
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, std::string> strings_;
  std::unordered_map<std::string, int64_t> longs_;
};


// The saved keys are declared by the folders that own them, each in its own
// save_keys.h (core/save_keys.h, economy/save_keys.h, ...).
