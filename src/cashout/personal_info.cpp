/*
 * Checks typed account and address texts and moves them between the save store and the caller.
 * Saving does not run Check, so a caller that wants the limits kept has to call it first. Without
 * a save store, loading gives empty strings and saving does nothing. The log lines go through
 * ForLog, which passes on a text's length and not its content.
 */
#include "cashout/personal_info.h"

#include <fmt/format.h>

#include "cashout/save_keys.h"
#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "engine/log.h"
#include "engine/ui/text.h"

namespace PersonalInfoRules {
namespace {
// Zero-width characters count as space too, so a text made only of invisible characters is still
// refused as blank.
bool IsSpace(char32_t c) {
  switch (c) {
    case U' ': case U'\t': case U'\n': case U'\r': case U'\v': case U'\f':
    case 0x85: case 0xA0: case 0x1680: case 0x180E: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000: case 0xFEFF: case 0x200B: case 0x200C: case 0x200D:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}
}  // namespace

bool IsBlank(std::string_view utf8) {
  for (char32_t c : engine::DecodeUtf8(utf8))
    if (!IsSpace(c)) return false;
  return true;
}

std::string Check(std::string_view utf8, int maxChars) {
  // Blank is tested before length, so 300 spaces give the "empty" tag and not the "long" one. The
  // limit itself is allowed: with maxChars 64, 64 characters pass and 65 do not.
  if (IsBlank(utf8)) return "cashout_info_empty";
  if (engine::Utf8Length(utf8) > static_cast<size_t>(maxChars)) return "cashout_info_long";
  return "";
}

std::string ForLog(std::string_view what, std::string_view utf8) {
  return fmt::format("{}: {} characters", what, engine::Utf8Length(utf8));
}

std::string LoadAccount() {
  SaveSystem* s = FBehaviour::Save();
  return s ? s->LoadStr(SaveKeys::PersonAccount, "") : std::string();
}

void SaveAccount(const std::string& account) {
  SaveSystem* s = FBehaviour::Save();
  if (!s) return;
  s->Save(SaveKeys::PersonAccount, account);
  engine::Log::Info("cash-out: account saved ({})", ForLog("account", account));
}

PersonalInfo LoadAddress() {
  PersonalInfo p;
  if (SaveSystem* s = FBehaviour::Save()) {
    p.Name = s->LoadStr(SaveKeys::PersonName, "");
    p.Address = s->LoadStr(SaveKeys::PersonAddress, "");
    p.Telephone = s->LoadStr(SaveKeys::PersonTelephone, "");
  }
  return p;
}

void SaveAddress(const PersonalInfo& info) {
  SaveSystem* s = FBehaviour::Save();
  if (!s) return;
  s->Save(SaveKeys::PersonName, info.Name);
  s->Save(SaveKeys::PersonAddress, info.Address);
  s->Save(SaveKeys::PersonTelephone, info.Telephone);
  engine::Log::Info("redeem: address saved ({}, {}, {})", ForLog("name", info.Name), ForLog("address", info.Address),
                    ForLog("telephone", info.Telephone));
}

bool HasAddress(const PersonalInfo& info) {
  // Tests only for empty strings; a field of spaces counts as filled here.
  return !info.Name.empty() && !info.Address.empty() && !info.Telephone.empty();
}

}  // namespace PersonalInfoRules
