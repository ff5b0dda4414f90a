#pragma once
// Configuration tables: JSON text resources "config/<name>", parsed once per
// process into typed tables and shared by every user (and every simulator
// thread). Keyed tables keep the file order of their members and drop a
// placeholder member with the id "null". Asking for a table with another
// record type than it was loaded with gives nullptr. A missing resource,
// malformed JSON or a record that does not fit its type throws ContentError
// naming the table and the id or JSON position.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/content_error.h"
#include "core/service.h"
#include "engine/node.h"

using ojson = nlohmann::ordered_json;

#include "core/json_record.h"

template <class R>
class KeyedTable {
 public:
  using Record = R;
  std::string name;
  std::vector<std::pair<std::string, R>> rows;  // file order

  const R* Find(std::string_view id) const {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? nullptr : &rows[it->second].second;
  }
  // The record with this id; ContentError when it is missing.
  const R& Get(std::string_view id) const {
    if (const R* r = Find(id)) return *r;
    throw ContentError(name, std::string(id), "no such id");
  }
  bool Has(std::string_view id) const { return Find(id) != nullptr; }
  size_t size() const { return rows.size(); }
  auto begin() const { return rows.begin(); }
  auto end() const { return rows.end(); }

  void Add(std::string id, R r) {
    index_[id] = rows.size();
    rows.emplace_back(std::move(id), std::move(r));
  }
  void Remove(std::string_view id) {
    auto it = index_.find(std::string(id));
    if (it == index_.end()) return;
    rows.erase(rows.begin() + static_cast<long>(it->second));
    index_.clear();
    for (size_t i = 0; i < rows.size(); ++i) index_[rows[i].first] = i;
  }

 private:
  std::unordered_map<std::string, size_t> index_;
};

template <class R>
struct ListTable {
  using Record = R;
  std::string name;
  std::vector<R> rows;
  size_t size() const { return rows.size(); }
  auto begin() const { return rows.begin(); }
  auto end() const { return rows.end(); }
  const R& operator[](size_t i) const { return rows[i]; }
};

namespace config_detail {
template <class T>
struct IsKeyed : std::false_type {};
template <class R>
struct IsKeyed<KeyedTable<R>> : std::true_type {};

ojson ParseText(const std::string& table, const std::string& text);
std::string LoadTableText(const std::string& table);  // throws ContentError

template <class T>
std::shared_ptr<const T> Build(const std::string& table, const ojson& doc) {
  auto out = std::make_shared<T>();
  out->name = table;
  using R = typename T::Record;
  if constexpr (IsKeyed<T>::value) {
    if (!doc.is_object()) throw ContentError("table '" + table + "': expected a JSON object of records");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() == "null") continue;  // placeholder row
      try {
        out->Add(it.key(), it.value().template get<R>());
      } catch (const nlohmann::json::exception& e) {
        throw ContentError(table, it.key(), e.what());
      } catch (const JsonValueError& e) {
        throw ContentError(table, it.key(), e.what());
      }
    }
  } else {
    if (!doc.is_array()) throw ContentError("table '" + table + "': expected a JSON array of records");
    size_t i = 0;
    for (auto& v : doc) {
      try {
        out->rows.push_back(v.template get<R>());
      } catch (const nlohmann::json::exception& e) {
        throw ContentError(table, "#" + std::to_string(i), e.what());
      } catch (const JsonValueError& e) {
        throw ContentError(table, "#" + std::to_string(i), e.what());
      }
      ++i;
    }
  }
  return out;
}

struct Cached {
  std::type_index type = typeid(void);
  std::shared_ptr<const void> table;
};

// Process-wide cache of tables read from the data directory.
std::mutex& ProcessMutex();
std::unordered_map<std::string, Cached>& ProcessCache();
bool HasOverride(const std::string& table);
int& ParseCounter();
// A new process-wide unique stamp for a table (re)load.
inline uint64_t NextLoadStamp() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace config_detail

class ConfigMgr : public engine::Component, public core::Service<ConfigMgr> {
 public:
  template <class T>
  const T* GetConfig(const std::string& filename) {
    auto it = local_.find(filename);
    if (it == local_.end()) return LoadConfig<T>(filename, /*force=*/false);
    return it->second.type == typeid(T) ? static_cast<const T*>(it->second.table.get()) : nullptr;
  }

  // (Re)loads the table, replacing the cached one.
  template <class T>
  const T* LoadConfig(const std::string& filename) {
    return LoadConfig<T>(filename, /*force=*/true);
  }

  template <class T>
  static const T* GetConfig_S(const std::string& filename) {
    return Get().GetConfig<T>(filename);
  }
  template <class T>
  static const T* LoadConfig_S(const std::string& filename) {
    return Get().LoadConfig<T>(filename);
  }

  // The store of the current world, or the per-thread one used before a
  // world exists (the start-up table check).
  static ConfigMgr& Current() { return Get(); }

  // Number of table parses in this process (tests check "parsed once").
  static int ParseCount();

  // Changes whenever this store loads or replaces a table and is unique in
  // the process, so an index built over tables can tell, without a look-up,
  // that the tables it points into are still the ones it was built from.
  uint64_t LoadStamp() const { return loadStamp_; }
  static uint64_t LoadStamp_S() { return Get().LoadStamp(); }

 private:
  static ConfigMgr& Get();

  template <class T>
  const T* LoadConfig(const std::string& filename, bool force) {
    using namespace config_detail;
    // Tables replaced for this world (tests) never enter the process cache.
    bool overridden = HasOverride(filename);
    if (!overridden && !force) {
      std::lock_guard lock(ProcessMutex());
      auto it = ProcessCache().find(filename);
      if (it != ProcessCache().end()) {
        local_[filename] = it->second;
        loadStamp_ = NextLoadStamp();
        return it->second.type == typeid(T) ? static_cast<const T*>(it->second.table.get()) : nullptr;
      }
    }
    std::string text = LoadTableText(filename);
    ojson doc = ParseText(filename, text);
    Cached c{typeid(T), Build<T>(filename, doc)};
    {
      std::lock_guard lock(ProcessMutex());
      ++ParseCounter();
      if (!overridden) ProcessCache()[filename] = c;
    }
    local_[filename] = c;
    loadStamp_ = NextLoadStamp();
    return static_cast<const T*>(c.table.get());
  }

  std::unordered_map<std::string, config_detail::Cached> local_;
  uint64_t loadStamp_ = 0;
};
