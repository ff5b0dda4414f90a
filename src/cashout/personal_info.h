#pragma once
// The player's payout account and postal details. They stay on the device
// (save store): stored exactly as typed, shown back as plain text (never
// read as the UI's rich-text tags), and never logged - a log line gives only
// a text's length.
#include <string>
#include <string_view>

struct PersonalInfo {
  std::string Name;
  std::string Address;
  std::string Telephone;
  bool operator==(const PersonalInfo&) const = default;
};

namespace PersonalInfoRules {
// Lengths in characters (code points).
inline constexpr int kMaxAccount = 64;
inline constexpr int kMaxName = 64;
inline constexpr int kMaxAddress = 200;
inline constexpr int kMaxTelephone = 32;

// Nothing but white space (ASCII and the Unicode spaces), or empty.
bool IsBlank(std::string_view utf8);
// The language tag of the refusal for a field, or "" when the text is
// accepted: blank -> "cashout_info_empty", too long -> "cashout_info_long".
std::string Check(std::string_view utf8, int maxChars);
// "<what>: N characters" for the log, never the text itself.
std::string ForLog(std::string_view what, std::string_view utf8);

// The saved values: "PersonAccount" and "PersonName"/"PersonAddress"/
// "PersonTelephone" (empty when none).
std::string LoadAccount();
void SaveAccount(const std::string& account);
PersonalInfo LoadAddress();
void SaveAddress(const PersonalInfo& info);
// All three address fields non-empty.
bool HasAddress(const PersonalInfo& info);
}  // namespace PersonalInfoRules
