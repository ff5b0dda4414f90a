/*
 * Puts figures into translated texts: the text is looked up by tag, then the placeholder is
 * swapped for the figure. A text without the placeholder comes back unchanged.
 */
#include "cashout/cash_out_texts.h"

#include "core/fbehaviour.h"

namespace CashOutTexts {

std::string Replace(std::string text, std::string_view figure) {
  size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, figure);
  return text;
}

std::string Fill(std::string_view tag, std::string_view figure) {
  return Replace(FBehaviour::GetLanguageStr(tag), figure);
}

std::string Fill2(std::string_view tag, std::string_view a, std::string_view b) {
  std::string text = Replace(FBehaviour::GetLanguageStr(tag), a);
  // "{1}" is searched on its own, so translations may order the placeholders freely.
  size_t at = text.find("{1}");
  if (at != std::string::npos) text.replace(at, 3, b);
  return text;
}

}  // namespace CashOutTexts
