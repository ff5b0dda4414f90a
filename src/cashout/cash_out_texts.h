#pragma once
// Language texts of the cash-out and redeem pages, with their figures.
#include <string>
#include <string_view>

namespace CashOutTexts {
// The text of `tag` with its first "{0}" replaced by `figure`.
std::string Fill(std::string_view tag, std::string_view figure);
// The text of `tag` with "{0}" and "{1}" replaced.
std::string Fill2(std::string_view tag, std::string_view a, std::string_view b);
// Replaces the first "{0}" of `text`.
std::string Replace(std::string text, std::string_view figure);
}  // namespace CashOutTexts
