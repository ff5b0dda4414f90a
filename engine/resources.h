#pragma once
// Resources by path. Text resources come from the data directory:
// "config/const_value" -> <data>/config/const_value.json. Templates (dialogs,
// effects, prefabs) are factories registered by path from screens/.
// The data directory is found from the setting (--data, or EGGLINE_DATA_DIR),
// then next to the executable, then the install prefix, then the source tree.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;
class World;

class Resources {
 public:
  using Factory = std::function<Node*(World&, Node* parent)>;

  static void SetDataDir(const std::filesystem::path& dir);
  static std::filesystem::path DataDir();
  // A short fingerprint of the shipped tables (every config/*.json of the data
  // directory, by name and content): two runs with the same fingerprint played
  // the same data. 16 hex digits.
  static std::string DataVersion();

  // The text of a resource, or nothing when it does not exist.
  std::optional<std::string> LoadText(const std::string& path) const;
  // Replaces a text resource for this world only (tests inject broken tables).
  void OverrideText(const std::string& path, std::string text) { overrides_[path] = std::move(text); }
  void ClearOverrides() { overrides_.clear(); }
  bool HasOverride(const std::string& path) const { return overrides_.count(path) > 0; }

  static void RegisterTemplate(const std::string& path, Factory factory);
  static bool HasTemplate(const std::string& path);
  // Every registered template path, sorted.
  static std::vector<std::string> TemplatePaths();
  // Builds the template under `parent`; null (and an error log) when no
  // template is registered under `path`.
  static Node* Instantiate(World& world, const std::string& path, Node* parent);

 private:
  std::map<std::string, std::string> overrides_;
};

}  // namespace engine
