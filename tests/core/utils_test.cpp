#include "core/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/fbehaviour.h"
#include "core/json_record.h"
#include "engine/log.h"
#include "support/world_fixture.h"

namespace {

using UtilsTest = WorldTest;

TEST_F(UtilsTest, IntegerDrawsIncludeBothEndsEvenly) {
  EXPECT_EQ(Utils::RandomRange(3, 3), 3);
  int counts[2] = {};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    int v = Utils::RandomRange(0, 1);
    ASSERT_TRUE(v == 0 || v == 1) << v;
    ++counts[v];
  }
  // About half each (binomial sd is ~71; 5 sd of slack).
  EXPECT_NEAR(counts[0], n / 2, 350);
  int seen[5] = {};
  for (int i = 0; i < 1000; ++i) ++seen[Utils::RandomRange(-2, 2) + 2];
  for (int c : seen) EXPECT_GT(c, 0);
}

// The generator's shuffle (a table of orders up to five elements, paired
// Fisher-Yates draws above) gives every order of the list equally often:
// chi-square over all n! orders for n = 2..7, at a level a correct shuffle
// passes 999 times in 1,000 on each n (fixed seed, so the test is
// deterministic). A shuffle that never moves the last element, or that
// favours one order, fails by far.
TEST(UtilsShuffle, EveryOrderIsEquallyLikely) {
  Utils::Xoshiro256ss rng(20261224);
  for (int n = 2; n <= 7; ++n) {
    int orders = 1;
    for (int k = 2; k <= n; ++k) orders *= k;
    const int draws = orders * 200;
    std::map<std::vector<int>, int> seen;
    for (int d = 0; d < draws; ++d) {
      std::vector<int> a(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = i;
      rng.Shuffle(a.data(), n);
      ++seen[a];
    }
    ASSERT_EQ(static_cast<int>(seen.size()), orders) << "n = " << n;
    double chi = 0;
    const double expected = 200;
    for (const auto& [order, c] : seen) chi += (c - expected) * (c - expected) / expected;
    // Upper 0.001 point of chi-square with orders - 1 degrees of freedom
    // (Wilson-Hilferty approximation).
    const double df = orders - 1, z = 3.090232;
    const double limit = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi, limit) << "n = " << n;
  }
  // Drawn on a given value, Lemire's draw is that of Bounded on the same bits.
  Utils::Xoshiro256ss a(5), b(5);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t n = 2 + static_cast<uint32_t>(i * 7919 % 100000);  // Bounded(1) draws nothing
    EXPECT_EQ(a.Bounded(n), b.BoundedFrom(static_cast<uint32_t>(b() >> 32), n));
  }
}

TEST_F(UtilsTest, FloatDrawsNeverReachTheUpperEnd) {
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = Utils::RandomRange(0.f, 1.f);
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
    sum += v;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
  // A range one float wide can only give its lower end.
  const float lo = 1.f, hi = std::nextafter(1.f, 2.f);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Utils::RandomRange(lo, hi), lo);
  EXPECT_EQ(Utils::RandomRange(2.5f, 2.5f), 2.5f);
}

TEST_F(UtilsTest, SeedMakesTheSequenceRepeatable) {
  Utils::SetSeed(99);
  std::vector<int> a, b;
  for (int i = 0; i < 20; ++i) a.push_back(Utils::RandomRange(0, 1000));
  Utils::SetSeed(99);
  for (int i = 0; i < 20; ++i) b.push_back(Utils::RandomRange(0, 1000));
  EXPECT_EQ(a, b);
}

TEST_F(UtilsTest, CalcSectionTakesTheLastPairAtOrBelowTheReference) {
  const std::vector<std::vector<int>> sections{{0, 1}, {10, 2}};
  EXPECT_EQ(Utils::CalcSection(5, sections), 1);
  EXPECT_EQ(Utils::CalcSection(10, sections), 2);
  EXPECT_EQ(Utils::CalcSection(1000, sections), 2);
  const std::vector<std::vector<float>> factors{{0, 1.f}, {100, 1.5f}};
  EXPECT_EQ(Utils::CalcSection(150, factors), 1.5f);
  engine::LogCapture logs;
  EXPECT_EQ(Utils::CalcSection(-1, sections), -1);
  EXPECT_TRUE(logs.Contains("Func Utils.CalcSection cannot figure out a result"));
  logs.Clear();
  EXPECT_EQ(Utils::CalcSection(3, std::vector<std::vector<int>>{}), -1);
  EXPECT_EQ(logs.Lines().size(), 1u);
}

TEST_F(UtilsTest, TimeHelpers) {
  using M = std::map<std::string, int64_t>;
  EXPECT_EQ(Utils::TransSeconds2DHMS(90061), (M{{"d", 1}, {"h", 1}, {"m", 1}, {"s", 1}}));
  EXPECT_EQ(Utils::TransSeconds2DHMS(59), (M{{"d", 0}, {"h", 0}, {"m", 0}, {"s", 59}}));
  EXPECT_EQ(Utils::TransSeconds2DHMS(3 * 86400), (M{{"d", 3}, {"h", 0}, {"m", 0}, {"s", 0}}));
  EXPECT_FALSE(Utils::TransSeconds2DHMS(0).has_value());
  EXPECT_FALSE(Utils::TransSeconds2DHMS(-5).has_value());

  std::tm origin{};
  origin.tm_year = 70;
  origin.tm_mday = 1;
  origin.tm_hour = 8;
  EXPECT_EQ(Utils::GetTimeStamp(origin), 0);
  std::tm newYear{};
  newYear.tm_year = 126;
  newYear.tm_mday = 1;
  EXPECT_EQ(Utils::GetTimeStamp(newYear), 1'767'225'600 - 8 * 3600);

  // Wall-clock stamps come from the world's clock.
  EXPECT_EQ(Utils::CurrentTimestamp(), 1'767'225'600);
  world.Advance(2.0);
  EXPECT_EQ(Utils::CurrentTimestamp(), 1'767'225'602);
  EXPECT_NEAR(static_cast<double>(Utils::CurrentMillTimestamp()), 1'767'225'602'000.0, 50.0);
}

struct Marker : engine::Component {};

TEST_F(UtilsTest, FindChildByNamePrefersADirectChildThenSearchesDepthFirst) {
  engine::Node* root = Make("root");
  engine::Node* a = Make("a", root);
  engine::Node* deep = Make("X", Make("a1", a));
  engine::Node* direct = Make("X", root);
  engine::Node* grand = Make("G", Make("b1", Make("b", root)));
  Make("G", Make("c", root));  // later in child order
  EXPECT_EQ(TransformHelper::FindChildByName(root, "X"), direct);
  EXPECT_EQ(TransformHelper::FindChildByName(a, "X"), deep);
  EXPECT_EQ(TransformHelper::FindChildByName(root, "G"), grand);
  EXPECT_EQ(TransformHelper::FindChildByName(root, "nothing"), nullptr);
  EXPECT_EQ(TransformHelper::FindChildByName(nullptr, "X"), nullptr);
  Marker* m = grand->AddComponent<Marker>();
  EXPECT_EQ(TransformHelper::FindChildByName<Marker>(root, "G"), m);
  EXPECT_EQ(TransformHelper::FindChildByName<Marker>(root, "X"), nullptr);
}

}  // namespace

TEST(UtilsVectors, CalcVerticalVectorIsTheNormalisedCrossProduct) {
  engine::Vec3 up = Utils::CalcVerticalVector({2, 0, 0});  // x cross forward
  EXPECT_FLOAT_EQ(up.x, 0);
  EXPECT_FLOAT_EQ(up.y, -1);
  EXPECT_FLOAT_EQ(up.z, 0);
  engine::Vec3 z = Utils::CalcVerticalVector({3, 0, 0}, {0, 5, 0});
  EXPECT_EQ(z, (engine::Vec3{0, 0, 1}));
  EXPECT_EQ(Utils::CalcVerticalVector({1, 1, 0}, {2, 2, 0}), (engine::Vec3{0, 0, 0})) << "parallel";
}

namespace {
struct CopyInner {
  std::vector<int> values;
};
EGGLINE_RECORD(CopyInner, values)
struct CopyOuter {
  std::string name;
  CopyInner inner;
  std::vector<CopyInner> list;
};
EGGLINE_RECORD(CopyOuter, name, inner, list)
}  // namespace

TEST(UtilsCopies, DeepCopyFullSharesNothing) {
  CopyOuter a{"a", {{1, 2}}, {{{3}}, {{4, 5}}}};
  CopyOuter b = Utils::DeepCopyFull(a);
  b.inner.values.push_back(9);
  b.list[1].values[0] = 7;
  EXPECT_EQ(a.inner.values, (std::vector<int>{1, 2}));
  EXPECT_EQ(a.list[1].values, (std::vector<int>{4, 5}));
  EXPECT_EQ(b.name, "a");
  std::vector<CopyOuter> many = Utils::DeepCopyFull(std::vector<CopyOuter>{a, a});
  EXPECT_EQ(many.size(), 2u);
  EXPECT_EQ(many[1].list[0].values, (std::vector<int>{3}));
  const CopyOuter* none = nullptr;
  EXPECT_EQ(Utils::DeepCopyFull(none), nullptr);
  auto copy = Utils::DeepCopyFull(&a);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &a);
  EXPECT_EQ(copy->list[1].values, a.list[1].values);
}
