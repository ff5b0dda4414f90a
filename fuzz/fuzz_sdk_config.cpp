// The simulated SDK's configuration (--sdk): any text is either refused
// with an SdkConfigError naming the key or read into a configuration that
// survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/sdk_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // "ab_config" may name a file: keep the fuzzer away from device and
  // kernel files, whose reads can block.
  for (const char* risky : {"/dev", "/proc", "/sys", "/run"})
    if (text.find(risky) != std::string::npos) return 0;
  SdkConfig c;
  try {
    c = SdkConfig::FromText(text);
  } catch (const SdkConfigError&) {
    return 0;
  }
  nlohmann::json written = c.ToJson();
  SdkConfig again = SdkConfig::FromJson(written);
  // A record read from a file that holds no JSON object is not written.
  if (!written.contains("ab_config")) again.ab_config = c.ab_config;
  // An object record is compared as JSON, not as text.
  if (!c.ab_config.empty() && written.contains("ab_config")) {
    if (nlohmann::json::parse(again.ab_config) != nlohmann::json::parse(c.ab_config)) std::abort();
    again.ab_config = c.ab_config;
  }
  if (!(again == c)) std::abort();
  return 0;
}
