/*
 * Turns JSON into an SdkConfig and back. FromFile reads a size-limited file and hands the text to
 * FromText, which parses it and hands the value to FromJson. There a key that is present replaces
 * the built-in default, after a helper has checked its type and range. Rejected values end in
 * Fail, which throws an SdkConfigError naming the key by its dotted path. ToJson goes the other
 * way.
 */
#include "sdk/sdk_config.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

namespace {
using nlohmann::json;

// Never returns, so the code after a failed check can use the value without an else branch. A
// typical message is "sdk config: 'reward_ad.fill' must be true or false".
[[noreturn]] void Fail(const std::string& key, const std::string& what) {
  throw SdkConfigError("sdk config: '" + key + "' " + what);
}

// Also proves that `j` is an object, which the callers' contains and [] need. An unknown key "x"
// is reported as "x" at the top level and as "preload.x" inside "preload".
void CheckKeys(const json& j, const std::string& where, const std::set<std::string>& allowed) {
  if (!j.is_object()) Fail(where, "must be a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!allowed.count(it.key())) Fail(where.empty() ? it.key() : where + "." + it.key(), "is not a known key");
}

double Seconds(const json& v, const std::string& key) {
  if (!v.is_number()) Fail(key, "must be a number of seconds");
  double s = v.get<double>();
  // Written as !(s >= 0) so that NaN fails too, since s < 0 would let it pass. Both limits are
  // themselves accepted.
  if (!(s >= 0) || s > 1e6) Fail(key, "must be between 0 and 1000000 seconds");
  return s;
}

// Null clears the time, while a missing key never gets here and keeps the default: {"after": null}
// means no answer, {} leaves the built-in delay.
std::optional<double> When(const json& v, const std::string& key) {
  if (v.is_null()) return std::nullopt;
  return Seconds(v, key);
}

// The whole of a small regular file. A directory, a device (/dev/zero), a
// pipe or a file above the limit is refused rather than read.
std::string ReadSmallFile(const std::filesystem::path& p, const std::string& key) {
  std::error_code ec;
  auto status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::exists(status)) Fail(key, "names a file that cannot be read: " + p.string());
  if (!std::filesystem::is_regular_file(status)) Fail(key, "names something that is not a regular file: " + p.string());
  auto size = std::filesystem::file_size(p, ec);
  if (ec) Fail(key, "names a file that cannot be read: " + p.string());
  if (size > SdkConfig::kMaxFileBytes)
    Fail(key, "names a file above " + std::to_string(SdkConfig::kMaxFileBytes) + " bytes: " + p.string());
  std::ifstream in(p, std::ios::binary);
  if (!in) Fail(key, "names a file that cannot be read: " + p.string());
  // One byte more than the limit, so a file that grew after the size check shows up as too long,
  // yet no more than that is ever read. A file of exactly 1048576 bytes is accepted.
  std::string text(SdkConfig::kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so the text is cut to the bytes that
  // really arrived.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > SdkConfig::kMaxFileBytes)  // grew while being read
    Fail(key, "names a file above " + std::to_string(SdkConfig::kMaxFileBytes) + " bytes: " + p.string());
  return text;
}

std::string Text(const json& v, const std::string& key) {
  if (!v.is_string()) Fail(key, "must be a text");
  return v.get<std::string>();
}

void ReadAnswer(const json& j, const std::string& key, SdkConfig::Answer& out) {
  CheckKeys(j, key, {"after", "result"});
  if (j.contains("after")) out.after = When(j["after"], key + ".after");
  if (j.contains("result")) out.result = Text(j["result"], key + ".result");
}

void ReadAd(const json& j, const std::string& key, SdkConfig::AdBehaviour& out) {
  CheckKeys(j, key, {"fill", "events", "seconds"});
  if (j.contains("fill")) {
    if (!j["fill"].is_boolean()) Fail(key + ".fill", "must be true or false");
    out.fill = j["fill"].get<bool>();
  }
  if (j.contains("events")) {
    const json& ev = j["events"];
    if (!ev.is_array()) Fail(key + ".events", "must be a list of event names");
    // A given list replaces the default events rather than adding to them. An empty list is
    // allowed, and the names are not compared with a known set.
    out.events.clear();
    for (size_t i = 0; i < ev.size(); ++i) {
      std::string name = Text(ev[i], key + ".events[" + std::to_string(i) + "]");
      if (name.empty()) Fail(key + ".events[" + std::to_string(i) + "]", "must not be empty");
      out.events.push_back(name);
    }
  }
  if (j.contains("seconds")) out.seconds = Seconds(j["seconds"], key + ".seconds");
}
}  // namespace

SdkConfig SdkConfig::FromJson(const json& j, const std::filesystem::path& baseDir) {
  SdkConfig c;
  CheckKeys(j, "", {"ready_after", "audit_status", "attribution", "preload", "ab_config", "reward_ad", "inter_ad",
                    "report_answer"});
  if (j.contains("ready_after")) c.ready_after = When(j["ready_after"], "ready_after");
  if (j.contains("audit_status")) {
    const json& v = j["audit_status"];
    if (!v.is_number_integer()) Fail("audit_status", "must be a whole number (0 = review mode)");
    // Compared as written: a value beyond int must not wrap to another one.
    bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                       : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
    // For example, 4294967296 cast to int would become 0 and switch on review mode. Large unsigned
    // values are compared as uint64_t because 18446744073709551615 read as int64_t would be -1.
    if (!fits) Fail("audit_status", "is outside the range of a whole number");
    c.audit_status = static_cast<int>(v.get<int64_t>());
  }
  if (j.contains("attribution")) ReadAnswer(j["attribution"], "attribution", c.attribution);
  if (j.contains("preload")) ReadAnswer(j["preload"], "preload", c.preload);
  if (j.contains("ab_config")) {
    const json& v = j["ab_config"];
    if (v.is_object()) {
      // The dump has its keys sorted, so the order in the file does not matter: userTag, ratio,
      // ctlmodule1 gives the same text as the built-in default, and the two configurations compare
      // equal.
      c.ab_config = v.dump();
    } else if (v.is_string()) {
      std::string path = v.get<std::string>();
      if (path.empty()) {
        c.ab_config.clear();
      } else {
        std::filesystem::path p(path);
        // Without a base directory a relative path stays as it is and is resolved against the
        // process's working directory.
        if (p.is_relative() && !baseDir.empty()) p = baseDir / p;
        // The content is kept as raw text and not parsed here, so a file that is not JSON still
        // loads.
        c.ab_config = ReadSmallFile(p, "ab_config");
      }
    } else {
      Fail("ab_config", "must be a JSON object, a file path or the empty text");
    }
  }
  if (j.contains("reward_ad")) ReadAd(j["reward_ad"], "reward_ad", c.reward_ad);
  if (j.contains("inter_ad")) ReadAd(j["inter_ad"], "inter_ad", c.inter_ad);
  if (j.contains("report_answer")) c.report_answer = Text(j["report_answer"], "report_answer");
  return c;
}

SdkConfig SdkConfig::FromText(const std::string& text, const std::filesystem::path& baseDir) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    // Converts the parser's own exception, so callers have one error type to catch. FromJson runs
    // outside this try and its errors pass through unchanged.
    throw SdkConfigError(std::string("sdk config: not valid JSON: ") + e.what());
  }
  return FromJson(j, baseDir);
}

SdkConfig SdkConfig::FromFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = ReadSmallFile(file, "--sdk");
  } catch (const SdkConfigError& e) {
    throw SdkConfigError(file.string() + ": " + e.what());
  }
  try {
    // The config's own directory becomes the base: with conf/sdk.json, an "ab_config" of "ab.json"
    // reads conf/ab.json. Errors from either step get the config file's name in front.
    return FromText(text, file.parent_path());
  } catch (const SdkConfigError& e) {
    throw SdkConfigError(file.string() + ": " + e.what());
  }
}

nlohmann::json SdkConfig::ToJson() const {
  auto when = [](const std::optional<double>& t) { return t ? json(*t) : json(nullptr); };
  auto answer = [&](const Answer& a) { return json{{"after", when(a.after)}, {"result", a.result}}; };
  auto ad = [](const AdBehaviour& a) { return json{{"fill", a.fill}, {"events", a.events}, {"seconds", a.seconds}}; };
  json j{{"ready_after", when(ready_after)}, {"audit_status", audit_status}, {"attribution", answer(attribution)},
         {"preload", answer(preload)},       {"reward_ad", ad(reward_ad)},     {"inter_ad", ad(inter_ad)},
         {"report_answer", report_answer}};
  if (ab_config.empty()) {
    j["ab_config"] = "";
  } else {
    // Parsing without exceptions yields a discarded value for bad text, which is not an object, so
    // the key is omitted. Reading that JSON back then gives the default record.
    json record = json::parse(ab_config, nullptr, /*allow_exceptions=*/false);
    if (record.is_object()) j["ab_config"] = record;
  }
  return j;
}
