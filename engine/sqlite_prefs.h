#pragma once
// The durable preferences store: one SQLite database (WAL, synchronous
// NORMAL) holding a table of (key, kind, value).
//
// All rows are read into memory when the store opens, so reads never touch
// the database. Writes go to the memory copy at once and are remembered as
// changed keys; CommitFrame writes every change of the frame in ONE
// transaction, and Flush (and the destructor) does the same on quit. A crash
// or a kill at any instant therefore leaves the state at the end of some
// frame: a finished frame is never lost and a multi-key change is never torn.
//
// Values keep their kind: int as INTEGER, float as REAL, text as TEXT.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A failure of the database (cannot open, disk full, I/O error...).
class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file exists but is not a usable preferences database (not SQLite at
// all, damaged pages, or a foreign table layout). The caller may move it
// aside and start fresh.
class PrefsCorruptError : public PrefsError {
 public:
  using PrefsError::PrefsError;
};

class SqlitePreferences : public PreferencesStore {
 public:
  // Opens or creates the database at `file` and loads every row.
  // Throws PrefsCorruptError or PrefsError.
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  // Writes the changes of this frame in one transaction. A failed commit is
  // logged and the changes stay pending, to be retried at the next commit.
  void CommitFrame() override;
  void Flush() override { CommitFrame(); }
  std::string commitError() const override { return commitError_; }

  const Value* Find(const std::string& key) const override;
  std::unordered_map<std::string, Value> Snapshot() const override;

  // The ledger lives in its own table of the same database; entries wait with
  // the frame's other changes and are inserted in its transaction.
  bool KeepsLedger() const override { return true; }
  void AppendLedger(LedgerEntry entry) override { pendingLedger_.push_back(std::move(entry)); }
  std::vector<LedgerEntry> Ledger() const override;

  const std::filesystem::path& file() const { return file_; }
  // Number of keys changed since the last commit (tests, dumps).
  size_t pendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0) + pendingLedger_.size(); }

  // Keeps `guard` alive as long as the store (the profile lock).
  void Retain(std::shared_ptr<void> guard) { guard_ = std::move(guard); }

 protected:
  void Put(const std::string& key, Value v) override;

 private:
  SqlitePreferences() = default;
  void OpenDb();
  void Load();
  void Close();

  // One key's value; `present` false is a deletion waiting for the commit.
  struct Entry {
    Value value;
    bool present = true;
    bool dirty = false;
  };
  using Slot = std::pair<const std::string, Entry>;
  void MarkDirty(Slot& slot);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* ledgerInsert_ = nullptr;
  sqlite3_stmt* ledgerClear_ = nullptr;
  std::vector<LedgerEntry> pendingLedger_;

  std::unordered_map<std::string, Entry> values_;
  // Entries changed since the last commit. Pointers into values_ stay valid:
  // entries are erased only by a commit or by DeleteAll, which clears this.
  std::vector<Slot*> dirty_;
  bool clearAll_ = false;
  bool failedLogged_ = false;
  std::string commitError_;
  std::shared_ptr<void> guard_;
};

}  // namespace engine
