#pragma once
// Saved keys of the cash-out and redeem flow.
// Every folder declares the keys it owns in its own save_keys.h; a key read
// by several folders lives in the lowest of them. Each text is declared once
// (the "save_keys" test checks it).

namespace SaveKeys {
inline constexpr const char* PersonAccount = "PersonAccount";
inline constexpr const char* PersonName = "PersonName";
inline constexpr const char* PersonAddress = "PersonAddress";
inline constexpr const char* PersonTelephone = "PersonTelephone";
inline constexpr const char* CashOutDatasPrefix = "CashOutDatas_";  // + switch type
inline constexpr const char* ItemStatePrefix = "ItemState";        // + item type
inline constexpr const char* LimitType = "LimitType";
}  // namespace SaveKeys
