#pragma once
// The split of the SDK's keyed messages: "<key>|<payload>", where the payload
// keeps at most three "|"-separated parts (later parts are dropped).
#include <string>
#include <string_view>
#include <utility>

std::pair<std::string, std::string> SplitSdkMessage(std::string_view message);
