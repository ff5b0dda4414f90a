#pragma once
// The game's number formats, in one place. Rounding is half away from zero.
//   "{0:N0}" "{0:N1}" "{0:N2}"  group separators, 0/1/2 decimals
//   "${0:N2}"                    dollars with separators and 2 decimals
//   "{0:F0}"                     no separators, 0 decimals
//   "0.00"  "${0:0.00}"          2 decimals, no separators
//   "X{0:0.#}"                   "X" and at most one decimal ("X2", "X1.5")
//   "##.##"                      at most two decimals, no zero before the point
//   "{0:D2}"                     whole number padded to two digits
#include <string>
#include <string_view>

namespace Format {
std::string N0(double v);
std::string N1(double v);
std::string N2(double v);
std::string DollarN2(double v);
std::string F0(double v);
std::string Fixed2(double v);        // "0.00"
std::string Dollar2(double v);       // "${0:0.00}"
std::string Multiplier(double v);    // "X{0:0.#}"
std::string Hash2(double v);         // "##.##"
std::string D2(long long v);         // "{0:D2}"

// "{0:N0}"/"{0:N1}"/"{0:N2}" (grouped) or without separators, always through
// the value's 15 significant digits as text: the rule every format follows,
// which the formats above take a shortcut to where it gives the same digits.
std::string NumberByText(double v, int decimals, bool grouped);
// Appends what "{0:N0}".."{0:N2}" (grouped) or the same without separators
// (decimals 0..2) give, without building a temporary text where it can.
void AppendNumber(std::string& out, double v, int decimals, bool grouped);

// Formats with one of the format strings above (by its exact text).
std::string ByPattern(std::string_view pattern, double v);
}  // namespace Format
