/*
 * Keeps preferences in memory and writes them to a SQLite file in batches. Opening checks the
 * file, prepares the statements and loads the rows into values_; after that, reads are answered
 * from memory. Put, DeleteKey and DeleteAll change memory at once and record the change in dirty_
 * or clearAll_. CommitFrame writes those, plus the entries in pendingLedger_, in one transaction
 * and clears the pending state only once COMMIT has succeeded, so a failed batch is tried again by
 * the next call. Ledger rows are not held in memory after a commit but queried from the file.
 */
#include "engine/sqlite_prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>

#include "engine/log.h"

namespace engine {
namespace {

// These numbers are stored in the kind column, so changing one would make existing rows load as
// another type or be skipped.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff gives 11, SQLITE_CORRUPT.
bool IsCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// With a connection the text is that of its latest error, so callers must build the message before
// Close; without one it falls back to the generic text for rc.
std::string Describe(sqlite3* db, int rc, const std::string& what, const std::filesystem::path& file) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return "preferences " + file.string() + ": " + what + ": " + msg;
}

}  // namespace

// If either step throws, it has already closed the connection, so the destructor that then runs
// finds db_ null and skips the flush.
std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::filesystem::path& file) {
  std::unique_ptr<SqlitePreferences> store(new SqlitePreferences());
  store->file_ = file;
  store->OpenDb();
  store->Load();
  return store;
}

SqlitePreferences::~SqlitePreferences() {
  if (db_) Flush();
  Close();
}

void SqlitePreferences::Close() {
  // Finalizing null does nothing, so this also works when only some statements were prepared, or
  // when Close runs a second time from the destructor.
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_, &ledgerInsert_, &ledgerClear_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferences::OpenDb() {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails; it supplies the message and
    // still has to be closed.
    std::string msg = Describe(db_, rc, "cannot open", file_);
    Close();
    throw PrefsError(msg);
  }
  sqlite3_extended_result_codes(db_, 1);
  // SQLite falls back to read-only when the file cannot be written: every
  // commit would then fail and the player's progress would be lost at exit.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    Close();
    throw PrefsError("preferences " + file_.string() +
                     ": the file is read-only, so progress could not be saved; make it writable "
                     "or choose another profile with --profile");
  }

  // Fails on the first statement that reads the file header; a file that is
  // not a database (or a foreign table layout) is reported as corrupt.
  auto fail = [this](int code, const std::string& what, bool schema) {
    std::string msg = Describe(db_, code, what, file_);
    bool corrupt = IsCorruptCode(code) || schema;
    Close();
    if (corrupt) throw PrefsCorruptError(msg);
    throw PrefsError(msg);
  };

  // Look before writing anything: the header (not a database) and the table
  // layout (a foreign "prefs" table) are checked while the file is untouched.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                          nullptr);
  // count(*) yields one row even with no match, so any result but SQLITE_ROW is a real failure.
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(st);
    fail(rc, "cannot read", false);
  }
  bool hasTable = sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  st = nullptr;
  if (hasTable) {
    // Compiling is enough to check the column names, so the statement is never stepped. A prefs
    // table without a key column fails here with SQLITE_ERROR, which is reported as corrupt, while
    // a busy file stays a plain PrefsError.
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    st = nullptr;
    if (rc != SQLITE_OK) fail(rc, "foreign table layout", (rc & 0xff) == SQLITE_ERROR);
  }

  // journal_mode answers with the mode in force; anything but "wal" means
  // the file could not be switched (read-only medium, foreign lock).
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(st);
    fail(rc, "cannot switch to WAL", false);
  }
  // The text belongs to the statement, so it must be compared before the finalize.
  const unsigned char* mode = sqlite3_column_text(st, 0);
  bool wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
  sqlite3_finalize(st);
  if (!wal) fail(SQLITE_ERROR, "journal mode is not WAL", false);

  char* err = nullptr;
  // The value column has no declared type, so SQLite keeps each value in the storage class it was
  // bound with; Load relies on that when it checks kind against type.
  rc = sqlite3_exec(db_,
                    "PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS prefs("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " kind INTEGER NOT NULL,"
                    " value) WITHOUT ROWID;"
                    "CREATE TABLE IF NOT EXISTS ledger("
                    " id INTEGER PRIMARY KEY,"
                    " time INTEGER NOT NULL,"
                    " item INTEGER NOT NULL,"
                    " delta REAL NOT NULL,"
                    " source TEXT NOT NULL);",
                    nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) fail(rc, "cannot create the table", false);

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } prepared[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&ledgerClear_, "DELETE FROM ledger"},
      {&ledgerInsert_, "INSERT INTO ledger(time, item, delta, source) VALUES(?1, ?2, ?3, ?4)"},
  };
  // The tables must exist by now, because preparing a statement resolves its table and column
  // names.
  for (auto& p : prepared) {
    rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
    // A "prefs" table of another shape makes the statements fail to compile.
    if (rc != SQLITE_OK) fail(rc, std::string("cannot prepare '") + p.sql + "'", (rc & 0xff) == SQLITE_ERROR);
  }
}

// Fills values_ directly rather than through Put, so loading leaves nothing queued for writing.
void SqlitePreferences::Load() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
  auto fail = [&](int code, const std::string& what, bool schema) {
    std::string msg = Describe(db_, code, what, file_);
    sqlite3_finalize(st);
    Close();
    if (IsCorruptCode(code) || schema) throw PrefsCorruptError(msg);
    throw PrefsError(msg);
  };
  if (rc != SQLITE_OK) fail(rc, "cannot read", (rc & 0xff) == SQLITE_ERROR);
  size_t skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) {
      ++skipped;
      continue;
    }
    // The explicit byte count keeps keys with embedded zero bytes whole; it is asked for after the
    // text, so it measures the UTF-8 form.
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int kind = sqlite3_column_int(st, 1);
    // Read before any value is fetched, since a converting fetch can make the reported type
    // meaningless.
    int type = sqlite3_column_type(st, 2);
    if (kind == kInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      // A stored 2147483648 does not fit a 32-bit int, so the row is skipped rather than wrapped
      // to a negative number. Skipped rows stay in the file.
      if (v < INT_MIN || v > INT_MAX) {
        ++skipped;
        continue;
      }
      values_[std::move(key)] = Entry{Value{static_cast<int>(v)}};
    } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      // Integer storage is accepted too: a row of kind 1 holding 3 loads as 3.0.
      values_[std::move(key)] = Entry{Value{sqlite3_column_double(st, 2)}};
    } else if (kind == kText && type == SQLITE_TEXT) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      values_[std::move(key)] = Entry{Value{std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, 2)))}};
    } else {
      ++skipped;
    }
  }
  // The loop also ends on a read error; only SQLITE_DONE means that every row was seen.
  if (rc != SQLITE_DONE) fail(rc, "cannot read", false);
  sqlite3_finalize(st);
  if (skipped) Log::Warn("Preferences {}: {} rows of unknown kind ignored", file_.string(), skipped);
  Log::Debug("Preferences {}: {} keys loaded", file_.string(), values_.size());
}

// ---------------------------------------------------------------- writes

void SqlitePreferences::MarkDirty(Slot& slot) {
  // The flag keeps each slot in dirty_ at most once: three Puts to one key between commits cause a
  // single write, of the last value.
  if (slot.second.dirty) return;
  slot.second.dirty = true;
  // This is a pointer into values_, so the element must keep its address, and must not be erased,
  // until the commit is done with it.
  dirty_.push_back(&slot);
}

void SqlitePreferences::Put(const std::string& key, Value v) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(key, Entry{}).first;
  Entry& e = it->second;
  e.value = std::move(v);
  e.present = true;
  MarkDirty(*it);
}

// The entry stays behind as a marker with present false, because CommitFrame still needs its key
// for the DELETE. Find and Snapshot treat it as missing, and a later Put revives it.
void SqlitePreferences::DeleteKey(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end() || !it->second.present) return;
  it->second.present = false;
  MarkDirty(*it);
}

// dirty_ points into values_, so both are emptied together. The rows in the file go at the next
// commit.
void SqlitePreferences::DeleteAll() {
  values_.clear();
  dirty_.clear();
  pendingLedger_.clear();
  clearAll_ = true;
}

// The pointer leads into the map: a later Put changes what it shows, and DeleteAll or the commit
// of a deletion ends its life.
const PreferencesStore::Value* SqlitePreferences::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() || !it->second.present ? nullptr : &it->second.value;
}

std::unordered_map<std::string, PreferencesStore::Value> SqlitePreferences::Snapshot() const {
  std::unordered_map<std::string, Value> out;
  for (const auto& [k, e] : values_)
    if (e.present) out.emplace(k, e.value);
  return out;
}

// ---------------------------------------------------------------- commit

void SqlitePreferences::CommitFrame() {
  if (!db_ || (dirty_.empty() && !clearAll_ && pendingLedger_.empty())) return;

  // Steps one prepared statement to completion and resets it.
  auto run = [](sqlite3_stmt* s) {
    // The result is taken before the reset, which readies the statement for new bindings and its
    // next use.
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };

  // IMMEDIATE takes the write lock up front, so a competing writer shows up here, before any row
  // is touched. From here on the first failure skips all remaining steps, COMMIT included.
  int rc = run(begin_);
  // The clearing comes before the upserts so that later changes survive: DeleteAll followed by Put
  // of "a" empties the table, then inserts "a".
  if (rc == SQLITE_OK && clearAll_) rc = run(deleteAll_);
  if (rc == SQLITE_OK && clearAll_) rc = run(ledgerClear_);
  for (size_t i = 0; rc == SQLITE_OK && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i]->first;
    const Entry& e = dirty_[i]->second;
    sqlite3_stmt* s = e.present ? upsert_ : delete_;
    // SQLITE_STATIC makes SQLite use the key in place without copying; the slot outlives the step,
    // and the bindings are cleared right after it.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (e.present) {
      if (const int* iv = std::get_if<int>(&e.value)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *iv);
      } else if (const double* fv = std::get_if<double>(&e.value)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(*fv));
      } else {
        const std::string& t = std::get<std::string>(e.value);
        sqlite3_bind_int(s, 2, kText);
        sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
    }
    rc = run(s);
    sqlite3_clear_bindings(s);  // the bound texts are not ours to keep
  }
  for (size_t i = 0; rc == SQLITE_OK && i < pendingLedger_.size(); ++i) {
    const LedgerEntry& e = pendingLedger_[i];
    sqlite3_bind_int64(ledgerInsert_, 1, e.time);
    sqlite3_bind_int(ledgerInsert_, 2, e.item);
    sqlite3_bind_double(ledgerInsert_, 3, e.delta);
    sqlite3_bind_text(ledgerInsert_, 4, e.source.data(), static_cast<int>(e.source.size()), SQLITE_STATIC);
    rc = run(ledgerInsert_);
    sqlite3_clear_bindings(ledgerInsert_);
  }
  if (rc == SQLITE_OK) rc = run(commit_);

  // If BEGIN itself failed, or SQLite already rolled back on its own, no transaction is open and
  // the rollback is skipped.
  if (rc != SQLITE_OK) {
    // Nothing of this frame reached the file; keep it pending and retry.
    if (sqlite3_get_autocommit(db_) == 0) run(rollback_);
    commitError_ = sqlite3_errstr(rc);
    // Logged once per run of failures: three failed commits and then a good one give one error and
    // one info line.
    if (!failedLogged_)
      Log::Error("Preferences {}: commit failed ({}); changes kept in memory, retrying", file_.string(),
                 commitError_);
    failedLogged_ = true;
    return;
  }
  if (failedLogged_) Log::Info("Preferences {}: commit succeeded again", file_.string());
  failedLogged_ = false;
  commitError_.clear();

  for (Slot* slot : dirty_) {
    slot->second.dirty = false;
    // Deleted entries can go now that their rows are gone. The slot pointer dangles after this,
    // which is why dirty_ is cleared straight after the loop.
    if (!slot->second.present) values_.erase(values_.find(slot->first));
  }
  dirty_.clear();
  clearAll_ = false;
  pendingLedger_.clear();
}

// Rows from the file come first, in insertion order, then the entries still waiting for a commit.
// A successful commit empties pendingLedger_, so no entry is listed twice. Without an open
// database only the waiting ones are returned.
std::vector<LedgerEntry> SqlitePreferences::Ledger() const {
  std::vector<LedgerEntry> out;
  if (db_) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT time, item, delta, source FROM ledger ORDER BY id", -1, &st, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* src = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        out.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_double(st, 2),
                       src ? std::string(src, static_cast<size_t>(sqlite3_column_bytes(st, 3))) : std::string()});
      }
    }
    sqlite3_finalize(st);
  }
  out.insert(out.end(), pendingLedger_.begin(), pendingLedger_.end());
  return out;
}

}  // namespace engine
