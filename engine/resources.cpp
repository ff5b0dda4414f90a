/*
 * Finds and remembers the data directory, reads text files from it, fingerprints its JSON tables
 * and keeps node factories by path. The directory and the factory registry are shared by the whole
 * process under one mutex, while text overrides belong to one Resources object and win over files.
 * Every loader goes through DataDir, so a directory set before the first load spares the search.
 */
#include "engine/resources.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>
#include <unistd.h>

#include "engine/log.h"
#include "engine/product.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::mutex gMutex;
// Empty means not looked up yet: DataDir then searches and keeps the result.
fs::path gDataDir;

// Built on first use, so factories can be registered during static initialisation in any order.
// Callers hold gMutex.
std::map<std::string, Resources::Factory>& Templates() {
  static std::map<std::string, Resources::Factory> t;
  return t;
}

bool LooksLikeData(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p / "config", ec);
}

fs::path FindDataDir() {
  // A non-empty variable is taken as it is, without looking for a config directory inside.
  if (const char* env = std::getenv("EGGLINE_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    for (const fs::path& c : {dir / "data", dir / ".." / "data", dir / ".." / "share" / product::kId / "data"})
      if (LooksLikeData(c)) return fs::weakly_canonical(c, ec);
  }
  if (LooksLikeData(EGGLINE_INSTALL_DATA_DIR)) return EGGLINE_INSTALL_DATA_DIR;
  return EGGLINE_SOURCE_DATA_DIR;
}
}  // namespace

void Resources::SetDataDir(const fs::path& dir) {
  std::lock_guard lock(gMutex);
  gDataDir = dir;
}

fs::path Resources::DataDir() {
  std::lock_guard lock(gMutex);
  if (gDataDir.empty()) gDataDir = FindDataDir();
  return gDataDir;
}

std::string Resources::DataVersion() {
  // FNV-1a over the sorted file names and their bytes.
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(DataDir() / "config", ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the hash equal between runs.
  std::sort(files.begin(), files.end());
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(p[i]);
      h *= 1099511628211ull;
    }
  };
  for (const auto& f : files) {
    std::string name = f.filename().string();
    // The extra byte is the name's terminating zero, which keeps name and contents apart.
    mix(name.c_str(), name.size() + 1);
    std::ifstream in(f, std::ios::binary);
    // The last, short read fails the stream but still leaves bytes in gcount, and they must be
    // hashed too.
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) mix(buf, static_cast<size_t>(in.gcount()));
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
  if (auto it = overrides_.find(path); it != overrides_.end()) return it->second;
  // "config/const_value" tries config/const_value.json first, and the path as written only when
  // that cannot be opened.
  fs::path file = DataDir() / (path + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fs::path plain = DataDir() / path;
    in.open(plain, std::ios::binary);
    if (!in) return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Resources::RegisterTemplate(const std::string& path, Factory factory) {
  std::lock_guard lock(gMutex);
  Templates()[path] = std::move(factory);
}

std::vector<std::string> Resources::TemplatePaths() {
  std::lock_guard lock(gMutex);
  std::vector<std::string> out;
  for (const auto& [path, f] : Templates()) out.push_back(path);
  return out;
}

bool Resources::HasTemplate(const std::string& path) {
  std::lock_guard lock(gMutex);
  return Templates().count(path) > 0;
}

Node* Resources::Instantiate(World& world, const std::string& path, Node* parent) {
  Factory f;
  {
    // The factory is copied out and run after the lock is released: it may instantiate nested
    // templates, and the mutex is not recursive.
    std::lock_guard lock(gMutex);
    auto it = Templates().find(path);
    if (it != Templates().end()) f = it->second;
  }
  if (!f) {
    Log::Error("Resources: no template registered under '{}'", path);
    return nullptr;
  }
  return f(world, parent);
}

}  // namespace engine
