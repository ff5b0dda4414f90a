#pragma once
// Preferences: a key/value store of int, float and text, as the game's save
// layer expects of the platform. Reads see every write at once. A durable
// back-end commits all writes of one frame together at the end of that frame
// (CommitFrame) and on quit (Flush), so a crash leaves the state of the end of
// some frame: nothing of a finished frame is lost, no multi-key change is torn.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

// One change of a currency balance: when (Unix seconds), which item type, by
// how much, and why ("bet", "line_win", "bingo"...).
struct LedgerEntry {
  int64_t time = 0;
  int item = 0;
  double delta = 0;
  std::string source;
  bool operator==(const LedgerEntry&) const = default;
};

class PreferencesStore {
 public:
  // The float kind is held (and stored) at double precision, so amounts
  // such as gold up to its cap of 1,000,000,000 survive exactly.
  using Value = std::variant<int, double, std::string>;
  virtual ~PreferencesStore() = default;

  bool HasKey(const std::string& key) const { return Find(key) != nullptr; }
  // A key stored with another kind reads as the default.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const { return static_cast<float>(GetDouble(key, def)); }
  // The float kind read and written at full precision.
  double GetDouble(const std::string& key, double def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;

  void SetInt(const std::string& key, int v) { Put(key, Value{v}); }
  void SetFloat(const std::string& key, float v) { Put(key, Value{static_cast<double>(v)}); }
  void SetDouble(const std::string& key, double v) { Put(key, Value{v}); }
  void SetString(const std::string& key, std::string v) { Put(key, Value{std::move(v)}); }
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;

  // End-of-frame commit of everything written during the frame.
  virtual void CommitFrame() {}
  // Commit on quit.
  virtual void Flush() { CommitFrame(); }
  // Why the last commit failed ("" while commits succeed); a durable store
  // keeps the changes and retries at every commit.
  virtual std::string commitError() const { return {}; }

  virtual const Value* Find(const std::string& key) const = 0;
  // All keys (for dumps and tests).
  virtual std::unordered_map<std::string, Value> Snapshot() const = 0;

  // The currency ledger. A durable store writes each entry in the same frame
  // transaction as the balance it explains; the in-memory store keeps entries
  // only once enabled (tests), so the simulator pays nothing for it.
  virtual bool KeepsLedger() const { return keepLedger_; }
  void SetKeepLedger(bool keep) { keepLedger_ = keep; }
  virtual void AppendLedger(LedgerEntry entry) {
    if (keepLedger_) ledger_.push_back(std::move(entry));
  }
  // Every entry, oldest first.
  virtual std::vector<LedgerEntry> Ledger() const { return ledger_; }

 protected:
  virtual void Put(const std::string& key, Value v) = 0;
  void ClearMemoryLedger() { ledger_.clear(); }

 private:
  bool keepLedger_ = false;
  std::vector<LedgerEntry> ledger_;
};

// The in-memory store used by tests and the simulator.
class MemoryPreferences : public PreferencesStore {
 public:
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override {
    values_.clear();
    ClearMemoryLedger();
  }
  const Value* Find(const std::string& key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  std::unordered_map<std::string, Value> Snapshot() const override { return values_; }

 protected:
  void Put(const std::string& key, Value v) override { values_[key] = std::move(v); }

 private:
  std::unordered_map<std::string, Value> values_;
};

}  // namespace engine
