/*
 * Turns a text into a checked double: blanks are cut from both ends, std::from_chars converts the
 * rest, and a row of tests ends in a ContentError or the value. The whole-number and list readers
 * both go through ParseNumber, so its tests hold for them too. The error quotes the text as it
 * came in, blanks included.
 */
#include "core/const_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace core {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string Shown(double v) {
  // The shortest text that reads back as the same double takes at most 24 characters, so 32 are
  // enough.
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("?");
}

}  // namespace

double ParseNumber(std::string_view text, NumberRange range, std::string_view table, std::string_view id) {
  std::string_view t = Trim(text);
  auto bad = [&](const std::string& why) {
    return ContentError(std::string(table), std::string(id), "value '" + std::string(text) + "' " + why);
  };
  double v = 0;
  // from_chars reads plain decimal and exponent forms only (no "+", no hex,
  // no locale), and the whole text must be used.
  auto [p, ec] = t.empty() ? std::from_chars_result{t.data(), std::errc::invalid_argument}
                           : std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range) throw bad("is out of range");
  // For "12abc" from_chars stops after the 12 and reports no error, so the end pointer must be
  // compared as well.
  if (ec != std::errc() || p != t.data() + t.size()) throw bad("is not a number");
  // from_chars accepts "inf" and "nan", so they get this far.
  if (!std::isfinite(v)) throw bad("is not a finite number");
  if (range.whole && v != std::floor(v)) throw bad("is not a whole number");
  if (!(v >= range.min && v <= range.max))
    throw bad("is outside [" + Shown(range.min) + ", " + Shown(range.max) + "]");
  return v;
}

int ParseWholeNumber(std::string_view text, int min, int max, std::string_view table, std::string_view id) {
  // The range test runs before the cast, so the value is whole and lies between two ints, and the
  // conversion is exact.
  return static_cast<int>(ParseNumber(text, NumberRange{static_cast<double>(min), static_cast<double>(max), true},
                                      table, id));
}

std::vector<double> ParseNumberList(std::string_view text, NumberRange range, std::string_view table,
                                    std::string_view id) {
  std::vector<double> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // An empty part is refused like any other bad number: "1,,2" fails at its second part, and
    // "5," at the empty one after the comma.
    out.push_back(ParseNumber(part, range, table, id));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace core
