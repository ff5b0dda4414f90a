/*
 * Cuts a message into at most four parts, the first being the key, and joins the others again.
 */
#include "platform/sdk_message.h"

std::pair<std::string, std::string> SplitSdkMessage(std::string_view message) {
  std::string parts[4];
  size_t count = 0;
  size_t start = 0;
  while (count < 4) {
    size_t bar = message.find('|', start);
    // "7|a|b|c|d" gives key "7" and payload "a|b|c"; "7" alone gives an empty payload.
    parts[count++] = std::string(message.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::string payload;
  for (size_t i = 1; i < count; ++i) {
    if (i > 1) payload += '|';
    payload += parts[i];
  }
  return {parts[0], payload};
}
