#pragma once
// The one strict reading of numbers held in texts: the scalar settings of
// "const_value" (and number texts in other table members). The whole text,
// blanks around it aside, must be one decimal number, finite and within the
// range the caller states; anything else ("12abc", "NaN", "inf", "1e20" for
// a bet, "" ...) is a ContentError naming the table and the id.
#include <string>
#include <string_view>
#include <vector>

#include "core/content_error.h"

namespace core {

// The range a numeric setting must lie in, both ends included; `whole`
// refuses a fractional part.
struct NumberRange {
  double min;
  double max;
  bool whole = false;
};

double ParseNumber(std::string_view text, NumberRange range, std::string_view table, std::string_view id);
// A whole number within [min, max] (the range must lie inside int).
int ParseWholeNumber(std::string_view text, int min, int max, std::string_view table, std::string_view id);
// A comma-separated list of numbers, each within the range; at least one.
std::vector<double> ParseNumberList(std::string_view text, NumberRange range, std::string_view table,
                                    std::string_view id);

// The same for a "const_value" setting.
inline double ConstNumber(std::string_view text, std::string_view id, NumberRange range) {
  return ParseNumber(text, range, "const_value", id);
}
inline int ConstWholeNumber(std::string_view text, std::string_view id, int min, int max) {
  return ParseWholeNumber(text, min, max, "const_value", id);
}

}  // namespace core
