#pragma once
// Behaviour of the simulated platform SDK, read from a JSON file (--sdk FILE).
// Times are seconds of game time from the SDK's start; null means never.
// Every key is optional and defaults to a healthy device:
//   {"ready_after": 1.0, "audit_status": 1,
//    "attribution": {"after": 2.0, "result": "success"},
//    "preload": {"after": 0.5, "result": "success"},
//    "ab_config": {"userTag": "a", "ratio": 1, "ctlmodule1": {}},
//    "reward_ad": {"fill": true, "events": ["loadShow", "playFinish", "close"], "seconds": 3},
//    "inter_ad": {"fill": true, "events": ["loadShow", "close"], "seconds": 2},
//    "report_answer": "1"}
// "ab_config" may also be a text: empty = no online record, otherwise the
// path of a file holding it (relative paths are read from the config file's
// directory). An unknown key or a value of the wrong type is an SdkConfigError
// naming the key.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class SdkConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SdkConfig {
  struct Answer {
    std::optional<double> after;
    std::string result;
    bool operator==(const Answer&) const = default;
  };
  struct AdBehaviour {
    bool fill = true;
    std::vector<std::string> events;
    double seconds = 0;
    bool operator==(const AdBehaviour&) const = default;
  };

  std::optional<double> ready_after = 1.0;
  int audit_status = 1;
  Answer attribution{2.0, "success"};
  Answer preload{0.5, "success"};
  std::string ab_config = R"({"ctlmodule1":{},"ratio":1,"userTag":"a"})";
  AdBehaviour reward_ad{true, {"loadShow", "playFinish", "close"}, 3};
  AdBehaviour inter_ad{true, {"loadShow", "close"}, 2};
  std::string report_answer = "1";

  // Files (the config itself, an "ab_config" path) must be regular files of
  // at most this size.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // `baseDir` resolves a relative "ab_config" file path.
  static SdkConfig FromJson(const nlohmann::json& j, const std::filesystem::path& baseDir = {});
  static SdkConfig FromText(const std::string& text, const std::filesystem::path& baseDir = {});
  static SdkConfig FromFile(const std::filesystem::path& file);
  // The configuration as the JSON FromJson reads. An "ab_config" record is
  // written as the object it holds (a text that is no JSON object, read from
  // a file, cannot be written back and is left out).
  nlohmann::json ToJson() const;
  bool operator==(const SdkConfig&) const = default;
};
