// The one strict number reading of setting texts, and the one threshold-list
// lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/const_number.h"
#include "core/json_record.h"
#include "core/sections.h"

TEST(ConstNumber, TakesOnlyAWholeFiniteNumberWithinTheRange) {
  // The third member asks for whole numbers: 12.5 is refused with it, while 0.5 passes further
  // down under {0, 1}.
  const core::NumberRange bet{1, 1e9, true};
  struct Case {
    const char* text;
    double value;  // NaN: refused
    // Part of the expected message; left empty for texts that are accepted.
    const char* why;
  } cases[] = {
      {"1000", 1000, ""},         {" 2000 ", 2000, ""},         {"1e3", 1000, ""},
      {"NaN", NAN, "not a finite number"}, {"nan", NAN, "not a finite number"},
      {"inf", NAN, "not a finite number"}, {"-inf", NAN, "not a finite number"},
      {"0", NAN, "outside [1, "}, {"-1000", NAN, "outside"},
      {"1e20", NAN, "outside"},       {"1e400", NAN, "out of range"}, {"12abc", NAN, "not a number"},
      {"", NAN, "not a number"},      {"  ", NAN, "not a number"},    {"+5", NAN, "not a number"},
      {"0x10", NAN, "not a number"},  {"12.5", NAN, "not a whole number"}, {"1,000", NAN, "not a number"},
  };
  for (const Case& c : cases) {
    // NaN is unequal even to itself, so the marker has to be tested with isnan and not with ==.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(core::ConstNumber(c.text, "bet", bet), c.value) << c.text;
      continue;
    }
    try {
      core::ConstNumber(c.text, "bet", bet);
      ADD_FAILURE() << "'" << c.text << "' was taken";
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("table 'const_value', id 'bet'"), std::string::npos) << what;
      // The reasons differ for large values: 1e20 fits a double but exceeds the limit of 1e9,
      // while 1e400 does not fit a double at all.
      EXPECT_NE(what.find(c.why), std::string::npos) << c.text << ": " << what;
    }
  }
  EXPECT_DOUBLE_EQ(core::ConstNumber("0.5", "f", {0, 1}), 0.5);
  EXPECT_EQ(core::ConstWholeNumber("7", "n", 0, 10), 7);
  EXPECT_THROW(core::ConstWholeNumber("11", "n", 0, 10), ContentError);
  // Spaces around an item are ignored, as they are for a single number.
  EXPECT_EQ(core::ParseNumberList("1000, 2000,5000", bet, "const_value", "bet_list"),
            (std::vector<double>{1000, 2000, 5000}));
  // An empty item at the start, middle or end refuses the whole list. "1000,0" is well formed but
  // fails because 0 lies below the range's minimum of 1.
  for (const char* bad : {"1000,", ",1000", "1000,,2000", "1000,0", ""})
    EXPECT_THROW(core::ParseNumberList(bad, bet, "const_value", "bet_list"), ContentError) << bad;
}

TEST(Sections, LastPairAtOrBelowTheReferenceAndMalformedRowsNamed) {
  // Each pair is a threshold and its value, in ascending order. Reference 5 lies between 0 and 10
  // and gives 1; reference 10 meets its threshold exactly and already gives 2.
  std::vector<std::vector<float>> pairs{{0, 1}, {10, 2}, {100, 3}};
  core::SectionSource src{"line_count", "lc_0"};
  EXPECT_EQ(core::LastSection(pairs, 5, src), 1.0f);
  EXPECT_EQ(core::LastSection(pairs, 10, src), 2.0f);
  EXPECT_EQ(core::LastSection(pairs, 1e9, src), 3.0f);
  // Below the first threshold there is no value to give, so the result is empty and not a default;
  // an empty list behaves the same.
  EXPECT_FALSE(core::LastSection(pairs, -1, src).has_value());
  EXPECT_FALSE(core::LastSection(std::vector<std::vector<float>>{}, 5, src).has_value());
  // Scaled thresholds: 10 x 2 = 20 > 15.
  EXPECT_EQ(core::LastSection(pairs, 15, [](float t) { return t * 2.0; }, src), 1.0f);
  // The rows are too short, too long, or have NaN as threshold. Reference 100 lies above 5, so the
  // short second row is a candidate and cannot be passed over.
  for (auto bad : {std::vector<std::vector<float>>{{0, 1}, {5}}, std::vector<std::vector<float>>{{0, 1, 2}},
                   std::vector<std::vector<float>>{{NAN, 1}}}) {
    try {
      core::LastSection(bad, 100, src);
      ADD_FAILURE() << "a malformed row was taken";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("table 'line_count', id 'lc_0'"), std::string::npos) << e.what();
    }
  }
}

// Whole-number and float fields read from JSON refuse numbers they cannot
// hold instead of converting them (undefined behaviour in the library).
TEST(JsonRecordNumbers, OutOfRangeNumbersAreRefused) {
  using nlohmann::json;
  auto intOf = [](const char* text) { return eggline_json::Int(json::parse(text)); };
  EXPECT_EQ(intOf("7"), 7);
  // Written as a fraction but whole in value, so it is accepted, unlike 7.5 below.
  EXPECT_EQ(intOf("7.0"), 7);
  EXPECT_EQ(intOf("-2147483648"), INT32_MIN);
  // 2147483648 and -2147483649 are one step beyond the ends of a 32-bit int. The last text is the
  // largest unsigned 64-bit number, which would turn into -1 if it were simply narrowed.
  for (const char* bad : {"1e100", "-1e100", "2147483648", "-2147483649", "7.5", "18446744073709551615"})
    EXPECT_THROW(intOf(bad), JsonValueError) << bad;
  std::vector<int> list;
  // One unfit element refuses the whole list, even after a good one.
  EXPECT_THROW(eggline_json::ReadValue(json::parse("[1, 1e100]"), list), JsonValueError);
  std::array<int, 2> pair{};
  EXPECT_THROW(eggline_json::ReadValue(json::parse("[1, 2.5]"), pair), JsonValueError);
  float f = 0;
  // A finite double, but far above the largest float of about 3.4e38.
  EXPECT_THROW(eggline_json::ReadValue(json::parse("1e300"), f), JsonValueError);
  std::vector<std::vector<int>> nested;
  eggline_json::ReadValue(json::parse("[[1, 2], [3, 4]]"), nested);
  EXPECT_EQ(nested, (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
}
