#pragma once
// The player's profile: a directory holding the preferences database
// "prefs.sqlite" and a lock file. One game process at a time owns a profile:
// Open takes an exclusive lock (flock on "eggline.lock") that lives as long as
// the store it returns, and a second process gets a ProfileError saying the
// profile is in use. A "prefs.sqlite" that is not a database is moved aside
// ("prefs.sqlite.corrupt-YYYYMMDD-HHMMSS", UTC), logged, and a fresh store is
// started.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/product.h"
#include "engine/sqlite_prefs.h"

namespace engine {

class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Profile {
 public:
  static constexpr const char* kPrefsFile = "prefs.sqlite";
  static constexpr const char* kLockFile = ENGINE_PRODUCT_ID ".lock";

  // The profile directory: `dir` when given, else $XDG_DATA_HOME/eggline
  // (default ~/.local/share/eggline). Creates it, locks it and opens the
  // store. Throws ProfileError with a message meant for the player.
  static Profile Open(std::optional<std::filesystem::path> dir = std::nullopt);
  // $XDG_DATA_HOME/eggline, or ~/.local/share/eggline.
  static std::filesystem::path DefaultDir();

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path prefsFile() const { return dir_ / kPrefsFile; }
  // Where a damaged database was moved this time (empty when none was).
  const std::filesystem::path& movedAside() const { return movedAside_; }

  SqlitePreferences& store() { return *store_; }
  // Hands the store over (to World::SetPrefs); the lock goes with it.
  std::unique_ptr<SqlitePreferences> TakeStore() { return std::move(store_); }

 private:
  std::filesystem::path dir_;
  std::filesystem::path movedAside_;
  std::unique_ptr<SqlitePreferences> store_;
};

}  // namespace engine
