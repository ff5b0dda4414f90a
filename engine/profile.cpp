/*
 * Finds, creates and locks the profile directory, then opens the preferences database inside it.
 * Open keeps a fixed order: the directory first because the lock file lives in it, and the lock
 * before the database so that no second game process is using the file while it may be renamed. A
 * database reported as corrupt is moved aside and the opening tried once more. Failures detected
 * here are thrown as ProfileError, and the lock is handed to the store, not kept by the Profile.
 */
#include "engine/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/log.h"
#include "engine/product.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Holds the open lock file; closing it releases the flock.
class LockFile {
 public:
  explicit LockFile(int fd) : fd_(fd) {}
  ~LockFile() { ::close(fd_); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

 private:
  int fd_;
};

std::string ErrnoText(int e) { return std::strerror(e); }

// The pid the current owner wrote into the lock file, or "".
std::string LockOwner(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return "";
  std::string s(buf, static_cast<size_t>(n));
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  // Anything but digits counts as no owner, which keeps stray text out of the message.
  for (char c : s)
    if (c < '0' || c > '9') return "";
  return s;
}

std::shared_ptr<LockFile> LockProfile(const fs::path& dir) {
  fs::path file = dir / Profile::kLockFile;
  // No O_TRUNC: the file may still hold the running owner's pid, which LockOwner reads when the
  // lock is refused. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and
  // holding the lock after this process ends.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw ProfileError("cannot open the profile lock " + file.string() + ": " + ErrnoText(errno));
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, since the calls below may overwrite errno.
    int e = errno;
    std::string owner = LockOwner(fd);
    ::close(fd);
    if (e == EWOULDBLOCK)
      throw ProfileError("the profile " + dir.string() + " is in use by another " + std::string(product::kName) + " process" +
                         (owner.empty() ? "" : " (pid " + owner + ")") +
                         "; close that game first or choose another directory with --profile");
    throw ProfileError("cannot lock the profile " + dir.string() + ": " + ErrnoText(e));
  }
  // For the message a second process shows.
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied before writing, or a shorter pid would leave old digits behind: 99 over 12345 would
  // leave 99 and 45 on two lines, which LockOwner rejects. A failure is only logged because the
  // flock, not the text, guards the profile.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
    Log::Warn("Profile lock {}: cannot record the pid: {}", file.string(), ErrnoText(errno));
  return std::make_shared<LockFile>(fd);
}

std::string UtcStamp() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the damaged database (and its write-ahead log, which must not be
// replayed into the fresh one) to "<name>.corrupt-<stamp>[-N]".
fs::path MoveAside(const fs::path& file) {
  std::string base = file.string() + ".corrupt-" + UtcStamp();
  fs::path target = base;
  std::error_code ec;
  // A name is free only when neither it nor its "-wal" companion exists; if the plain stamp is
  // taken, "-2" is tried, then "-3".
  for (int n = 2; fs::exists(target, ec) || fs::exists(target.string() + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) throw ProfileError("cannot move the damaged " + file.string() + " aside: " + ec.message());
  fs::path wal = file.string() + "-wal";
  if (fs::exists(wal, ec)) {
    // The log takes the database's new name plus "-wal", so SQLite can still pair the two.
    fs::rename(wal, target.string() + "-wal", ec);
    if (ec) throw ProfileError("cannot move the damaged " + wal.string() + " aside: " + ec.message());
  }
  fs::remove(file.string() + "-shm", ec);  // derived from the log; rebuilt on open
  return target;
}

}  // namespace

fs::path Profile::DefaultDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / product::kId;
  const char* home = std::getenv("HOME");
  std::string homeDir = home && *home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  if (homeDir.empty()) throw ProfileError("cannot find the home directory; choose a profile with --profile DIR");
  return fs::path(homeDir) / ".local" / "share" / product::kId;
}

Profile Profile::Open(std::optional<fs::path> dir) {
  Profile p;
  p.dir_ = dir ? *dir : DefaultDir();
  if (p.dir_.empty()) throw ProfileError("the profile directory is empty");
  std::error_code ec;
  p.dir_ = fs::absolute(p.dir_, ec);
  fs::create_directories(p.dir_, ec);
  if (ec) throw ProfileError("cannot create the profile directory " + p.dir_.string() + ": " + ec.message());
  if (!fs::is_directory(p.dir_, ec)) throw ProfileError("the profile " + p.dir_.string() + " is not a directory");

  std::shared_ptr<LockFile> lock = LockProfile(p.dir_);
  fs::path file = p.prefsFile();
  try {
    // The inner try handles corruption only; the outer one also covers the second opening, so a
    // PrefsError from there becomes a ProfileError too.
    try {
      p.store_ = SqlitePreferences::Open(file);
    } catch (const PrefsCorruptError& e) {
      p.movedAside_ = MoveAside(file);
      Log::Error("{}; moved aside to {}, starting with fresh preferences", e.what(), p.movedAside_.string());
      p.store_ = SqlitePreferences::Open(file);
    }
  } catch (const PrefsError& e) {
    throw ProfileError(e.what());
  }
  // Until here the local pointer owns the lock, so an exception above closes the descriptor and
  // frees the profile.
  p.store_->Retain(std::move(lock));
  Log::Info("Profile {}: {} keys", p.dir_.string(), p.store_->Snapshot().size());
  return p;
}

}  // namespace engine
