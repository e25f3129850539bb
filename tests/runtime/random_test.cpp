/*
 * Checks the replaceable random source and the helpers that scale its values to integers, floats
 * and chances. NextRandomValue yields 0 to kRandomMax, either from the built-in sequence or from a
 * function given to SetRandomGenerator. That choice and the position in the sequence are global
 * state, which is why the fixture resets them around each of its tests. Fixing the generator value
 * turns the scaling helpers into plain functions with exact expected results.
 */
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Every test starts from the built-in generator at the start of its sequence and leaves it so.
class RandomTest : public testing::Test {
 protected:
  void SetUp() override { ResetRandomGenerator(); }
  void TearDown() override { ResetRandomGenerator(); }

  // Makes the generator hand out exactly this value.
  static void FixValue(std::int32_t r) {
    // The value is captured by copy because the function outlives this call and runs later, inside
    // the helper under test.
    SetRandomGenerator([r] { return r; });
  }
};

TEST_F(RandomTest, BuiltInGeneratorGivesTheSameSequenceEveryRun) {
  const std::vector<std::int32_t> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  std::vector<std::int32_t> first, again;
  for (size_t i = 0; i < expected.size(); ++i) first.push_back(NextRandomValue());
  ResetRandomGenerator();
  for (size_t i = 0; i < expected.size(); ++i) again.push_back(NextRandomValue());
  EXPECT_EQ(first, expected);
  EXPECT_EQ(again, expected);
}

TEST_F(RandomTest, BuiltInGeneratorCoversTheWholeFifteenBitRange) {
  std::vector<bool> seen(kRandomMax + 1);
  // 1 << 20 draws give each of the 32768 values about 32 chances, and the built-in sequence is
  // fixed, so the outcome is the same in each run.
  for (int i = 0; i < 1 << 20; ++i) {
    const std::int32_t r = NextRandomValue();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandomMax);
    seen[r] = true;
  }
  EXPECT_TRUE(seen[0]);
  EXPECT_TRUE(seen[kRandomMax]);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRandomMax + 1);
}

// The expected numbers fit r * n / 32767, rounded down and capped at n - 1. For n = 10, r = 3276
// gives 32760 / 32767 = 0 and r = 3277 gives 32770 / 32767 = 1, while r = 32767 gives 10 and is
// capped to 9. The same cap turns n = 0 into -1.
TEST_F(RandomTest, RandomIntScalesTheGeneratorValue) {
  struct Case {
    std::int32_t r, n, expected;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1, 0}, {32767, 1, 0},                // one choice: always 0
      {16383, 2, 0}, {16384, 2, 1},            // the split of two
      {0, 2, 0}, {32767, 2, 1},
      {0, 0, -1}, {32767, 0, -1},              // n = 0: always -1
      {32766, 10, 9}, {32767, 10, 9},          // n - 1 gets one more r than the other values
      {3276, 10, 0}, {3277, 10, 1},
      {32767, 2147483647, 2147483646},         // no overflow at the top of int32
      {32766, 2147483647, 2147418108},
  };
  // clang-format on
  for (const auto& c : cases) {
    FixValue(c.r);
    EXPECT_EQ(RandomInt(c.n), c.expected) << "r=" << c.r << " n=" << c.n;
  }
}

TEST_F(RandomTest, RandomIntStaysWithinItsRangeForTheBuiltInGenerator) {
  for (std::int32_t n : {1, 2, 3, 7, 40, 100, 1000}) {
    std::vector<int> hits(n);
    for (int i = 0; i < 20000; ++i) {
      const std::int32_t v = RandomInt(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      ++hits[v];
    }
    if (n <= 40) {
      for (int h : hits) EXPECT_GT(h, 0) << "n=" << n;
    }
  }
}

TEST_F(RandomTest, ReplacedGeneratorIsUsedUntilRestored) {
  std::vector<std::int32_t> values = {5, 32767, 40000, -3};
  size_t next = 0;
  // The lambda refers to locals of this test, so it must be replaced before they go out of scope.
  // An empty function stands for the built-in generator, both as the returned previous one and as
  // the argument that restores it.
  const RandomGenerator previous = SetRandomGenerator([&] { return values[next++ % values.size()]; });
  EXPECT_FALSE(previous);  // the built-in one
  EXPECT_EQ(NextRandomValue(), 5);
  EXPECT_EQ(NextRandomValue(), 32767);
  EXPECT_EQ(NextRandomValue(), kRandomMax);  // out of range values are clamped
  EXPECT_EQ(NextRandomValue(), 0);
  EXPECT_TRUE(SetRandomGenerator(nullptr));
  EXPECT_EQ(NextRandomValue(), 41);  // the built-in sequence was not advanced meanwhile
}

TEST_F(RandomTest, RandomFloatAndOneInFollowTheGeneratorValue) {
  FixValue(32767);
  EXPECT_FLOAT_EQ(RandomFloat(2.5f), 2.5f);
  EXPECT_FALSE(RandomOneIn(4));
  FixValue(0);
  EXPECT_FLOAT_EQ(RandomFloat(2.5f), 0.0f);
  EXPECT_TRUE(RandomOneIn(4));
  FixValue(16384);
  // 16384 / 32767 is about 0.500015, so the middle can only be matched with a tolerance.
  EXPECT_NEAR(RandomFloat(1.0f), 0.5f, 1e-4f);
}

TEST(MinMax, PickTheSmallerAndTheLarger) {
  struct Case {
    std::int32_t a, b, min, max;
  };
  const Case cases[] = {
      {3, 5, 3, 5}, {5, 3, 3, 5}, {3, 3, 3, 3}, {-7, 2, -7, 2}, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(MinInt(c.a, c.b), c.min);
    EXPECT_EQ(MaxInt(c.a, c.b), c.max);
    // INT32_MAX has no exact float, but the expected value goes through the same cast, so the
    // rounding cancels out.
    EXPECT_FLOAT_EQ(MinFloat(static_cast<float>(c.a), static_cast<float>(c.b)), static_cast<float>(c.min));
    EXPECT_FLOAT_EQ(MaxFloat(static_cast<float>(c.a), static_cast<float>(c.b)), static_cast<float>(c.max));
  }
}

}  // namespace
