#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GlobalRandom.h"

using engine::GlobalRandom;

// Every build draws these from seed 7 (the web build's tests run this too): the mapping of
// raw draws to ranges is the game's own arithmetic, not a standard library's.
TEST(GlobalRandom, FirstDrawsOfASeedAreTheKnownValues) {
  GlobalRandom random(7);
  EXPECT_FLOAT_EQ(random.Value(), 0.823437631f);
  EXPECT_FLOAT_EQ(random.Value(), 0.268893182f);
  EXPECT_FLOAT_EQ(random.Value(), 0.67585057f);
  std::vector<int32_t> small;
  for (int i = 0; i < 5; ++i) small.push_back(random.Range(0, 10));
  EXPECT_EQ(small, (std::vector<int32_t>{3, 8, 0, 4, 5}));
  EXPECT_EQ(random.Range(INT32_MIN, INT32_MAX), 1913473968);
  EXPECT_EQ(random.Range(INT32_MIN, INT32_MAX), 2106424737);
  EXPECT_EQ(random.Range(INT32_MIN, INT32_MAX), 61960863);
  EXPECT_FLOAT_EQ(random.Range(-2.5f, 2.5f), -2.41132355f);
  EXPECT_FLOAT_EQ(random.Range(-2.5f, 2.5f), 0.304903746f);
}

// Integer draws stay in [min, max) and are spread evenly over it, an empty or reversed range
// gives min, and float draws stay inside their closed range.
TEST(GlobalRandom, DrawsStayInTheirRangesAndSpreadEvenly) {
  GlobalRandom random(11);
  std::array<int, 3> seen{};
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) {
    const int32_t v = random.Range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    ++seen[static_cast<size_t>(v + 1)];
  }
  for (int count : seen) EXPECT_NEAR(count, kDraws / 3, kDraws / 50);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, -5), 5);
  for (int i = 0; i < 1000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float r = random.Range(2.0f, 3.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 3.0f);
  }
}

// The current source is the innermost one in use (a scene's, while its code runs), and the
// one outside every scene when none is.
TEST(GlobalRandom, CurrentIsTheInnermostSourceInUse) {
  GlobalRandom& outside = GlobalRandom::Current();
  GlobalRandom a(1), b(2);
  {
    GlobalRandom::Use useA(a);
    EXPECT_EQ(&GlobalRandom::Current(), &a);
    {
      GlobalRandom::Use useB(b);
      EXPECT_EQ(&GlobalRandom::Current(), &b);
    }
    EXPECT_EQ(&GlobalRandom::Current(), &a);
  }
  EXPECT_EQ(&GlobalRandom::Current(), &outside);
}
