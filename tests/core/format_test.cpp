#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
  const char* pattern;
  double value;
  const char* expected;
};

// Rounding is half away from zero on the decimal value as written (2.675 ->
// 2.68), and a value that rounds to zero shows no minus sign.
const Case kCases[] = {
    {"{0:N0}", 1234567.891, "1,234,568"},
    {"{0:N0}", 0, "0"},
    {"{0:N0}", 0.5, "1"},
    {"{0:N0}", 999.5, "1,000"},
    {"{0:N0}", -1234.5, "-1,235"},
    {"{0:N0}", 1e12, "1,000,000,000,000"},
    {"{0:N0}", 1e9, "1,000,000,000"},  // the gold cap
    {"{0:N0}", 999999999, "999,999,999"},
    {"{0:N0}", 500000000, "500,000,000"},
    {"{0:N0}", 0.1 + 0.2, "0"},
    {"{0:N2}", 0.1 + 0.2, "0.30"},
    {"{0:N2}", 9999.995, "10,000.00"},
    {"{0:N1}", 1234567.891, "1,234,567.9"},
    {"{0:N1}", 0.05, "0.1"},
    {"{0:N1}", -0.04, "0.0"},
    {"{0:N2}", 1234567.891, "1,234,567.89"},
    {"{0:N2}", 2.675, "2.68"},
    {"{0:N2}", 0, "0.00"},
    {"{0:N2}", -2.675, "-2.68"},
    {"{0:N2}", 0.005, "0.01"},
    {"${0:N2}", 1234567.891, "$1,234,567.89"},
    {"${0:N2}", 0.5, "$0.50"},
    {"${0:N2}", -5, "$-5.00"},
    {"{0:F0}", 1234567.891, "1234568"},
    {"{0:F0}", 0.5, "1"},
    {"{0:F0}", -0.5, "-1"},
    {"{0:F0}", 0.49, "0"},
    {"{0:F0}", 123456789012.0, "123456789012"},
    {"0.00", 2.675, "2.68"},
    {"0.00", 0, "0.00"},
    {"0.00", 1234567.891, "1234567.89"},
    {"0.00", -0.001, "0.00"},
    {"${0:0.00}", 0.5, "$0.50"},
    {"${0:0.00}", 1234.567, "$1234.57"},
    {"X{0:0.#}", 1.25, "X1.3"},
    {"X{0:0.#}", 2, "X2"},
    {"X{0:0.#}", 1.5, "X1.5"},
    {"X{0:0.#}", 0, "X0"},
    {"X{0:0.#}", 0.04, "X0"},
    {"X{0:0.#}", -1.25, "X-1.3"},
    {"##.##", 1234567.891, "1234567.89"},
    {"##.##", 0.5, ".5"},
    {"##.##", 0, ""},
    {"##.##", 2.675, "2.68"},
    {"##.##", 3, "3"},
    {"##.##", -0.25, "-.25"},
    {"{0:D2}", 5, "05"},
    {"{0:D2}", 0, "00"},
    {"{0:D2}", 123, "123"},
    {"{0:D2}", -5, "-05"},
};

TEST(FormatTest, PatternsFormatLikeTheGameExpects) {
  for (const Case& c : kCases)
    EXPECT_EQ(Format::ByPattern(c.pattern, c.value), c.expected) << c.pattern << " of " << c.value;
}

TEST(FormatTest, NamedFormattersMatchTheirPatterns) {
  EXPECT_EQ(Format::N0(1234567.891), Format::ByPattern("{0:N0}", 1234567.891));
  EXPECT_EQ(Format::DollarN2(-2.675), "$-2.68");
  EXPECT_EQ(Format::Multiplier(1.25), "X1.3");
  EXPECT_EQ(Format::D2(7), "07");
  EXPECT_THROW(Format::ByPattern("{0:P2}", 1), std::invalid_argument);
  EXPECT_EQ(Format::N0(std::nan("")), "NaN");
  EXPECT_EQ(Format::ByPattern("{0:D2}", -HUGE_VAL), "-Infinity");
}

}  // namespace
