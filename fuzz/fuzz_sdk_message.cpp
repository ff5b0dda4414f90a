// Splits arbitrary SDK messages and checks the split's promises: the key is
// the text before the first "|", the payload joins at most three more parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ad_constants.h"
#include "platform/sdk_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view message(reinterpret_cast<const char*>(data), size);
  auto [key, payload] = SplitSdkMessage(message);
  if (key != message.substr(0, message.find('|'))) std::abort();
  size_t bars = 0;
  for (char c : payload) bars += c == '|';
  if (bars > 2 || key.size() + payload.size() > message.size()) std::abort();
  if (message.find('|') == std::string_view::npos && !payload.empty()) std::abort();
  // An ad answer either names an event or is rejected with an exception.
  try {
    ADConstants::ParseCallbackType(payload);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
