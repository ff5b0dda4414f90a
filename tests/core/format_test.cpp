#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random.h"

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

// The formats take a shortcut past the text of 15 significant digits where it
// cannot change the digits: it must give exactly what the text rule gives,
// at the halves, one step beside them, at whole numbers and at every size.
TEST(Format, TheShortcutGivesTheDigitsOfTheTextRule) {
  Utils::Xoshiro256ss rng(7);
  std::vector<double> values = {0, -0.0, 0.05, 0.15, 0.25, 1.005, 2.675, 1.45, -1.45, 999.95, 999999.995,
                                1e11 + 0.05, 999999999999.95, 1e12, 123456789.125, 4.35, 0.000001, -0.04};
  for (int i = 0; i < 200000; ++i) {
    const double mag = std::pow(10.0, static_cast<double>(rng.Bounded(140)) / 10.0 - 2);  // 0.01 .. 1e12
    double v = mag * rng.Unit();
    switch (i % 6) {
      case 0: break;
      case 4: v = std::nextafter(std::round(v * 100), 0.0) / 100; break;  // beside a whole number of cents
      case 5: v = std::nextafter(std::round(v), 1e300); break;  // one step above a whole number
      case 1: v = std::round(v * 20) / 20; break;  // on a half of the last decimal (or a whole number)
      case 2: v = std::nextafter(std::round(v * 200) / 200, 0.0); break;  // one step below a half
      case 3: v = std::nextafter(std::round(v * 200) / 200, 1e300); break;  // one step above
    }
    values.push_back(i % 7 == 0 ? -v : v);
  }
  for (int k = 0; k < 20000; ++k) {  // exact binary halves at every scale
    values.push_back(k + 0.5);
    values.push_back((k + 0.5) / 10);
    values.push_back((k + 0.5) / 100);
    values.push_back(std::ldexp(static_cast<double>(2 * k + 1), -static_cast<int>(k % 12)));
    values.push_back(999999999.0 * (k + 1) + 0.5);
  }
  struct Way {
    int decimals;
    bool grouped;
    std::string (*format)(double);
  };
  const Way ways[] = {{0, true, Format::N0}, {1, true, Format::N1}, {2, true, Format::N2}, {2, false, Format::Fixed2}};
  for (double v : values)
    for (const Way& w : ways) {
      const std::string expected = Format::NumberByText(v, w.decimals, w.grouped);
      ASSERT_EQ(w.format(v), expected) << std::hexfloat << v;
      std::string appended = "$";  // appends after what is there
      Format::AppendNumber(appended, v, w.decimals, w.grouped);
      ASSERT_EQ(appended, "$" + expected) << std::hexfloat << v;
    }
}
