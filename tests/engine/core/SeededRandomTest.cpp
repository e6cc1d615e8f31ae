/*
 * Checks the seeded generator against fixed numbers and against itself. Reference values from
 * early and late in the stream pin the exact sequence. Other tests run two generators side by
 * side, which also shows whether a call used up a draw. Drawing advances the generator's state, so
 * the number of calls made before a comparison is part of the test.
 */
#include "engine/core/SeededRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

using engine::SeededRandom;

TEST(SeededRandom, FirstDrawsMatchTheKnownValues) {
  struct Case {
    int32_t seed;
    double first;
  };
  const Case cases[] = {{0, 0.7262432699679598}, {1, 0.248668584157093}};
  for (const Case& c : cases) {
    SeededRandom rand(c.seed);
    EXPECT_NEAR(rand.NextDouble(), c.first, 1e-15) << "seed " << c.seed;
  }
}

// Values computed independently of this code, reaching well past the 55-entry wrap of the
// state, so that a slip in the state update or in either cursor's wrap shows. Draws are
// numbered from 1, the first draw after construction being draw 1.
TEST(SeededRandom, LateDrawsMatchValuesFromAnIndependentSource) {
  SeededRandom reals(42);
  // This discards 999 draws, so the loop below compares draws 1000 to 1002.
  for (int draw = 1; draw < 1000; ++draw) reals.NextDouble();
  for (double expected : {0.9668528209286057, 0.9895682348821164, 0.21919754856228715}) {
    EXPECT_EQ(reals.NextDouble(), expected);
  }

  SeededRandom ints(7);
  for (int draw = 1; draw < 191; ++draw) ints.Next(0, 100);
  std::vector<int32_t> drawn;
  for (int draw = 191; draw <= 200; ++draw) drawn.push_back(ints.Next(0, 100));
  EXPECT_EQ(drawn, (std::vector<int32_t>{14, 5, 60, 11, 52, 32, 77, 94, 44, 95}));

  // Raw samples, read back from the real draw, which is the sample over 2147483647.
  SeededRandom raw(123456);
  // After 54 discarded draws, the six samples lie on both sides of the wrap at 55.
  for (int draw = 1; draw < 55; ++draw) raw.NextDouble();
  std::vector<int64_t> samples;
  for (int draw = 55; draw <= 60; ++draw) {
    // A double holds the quotient closely enough for rounding to recover the exact integer sample.
    samples.push_back(std::llround(raw.NextDouble() * 2147483647.0));
  }
  EXPECT_EQ(samples, (std::vector<int64_t>{1606730937, 280133122, 927107142, 326142180, 591191086,
                                           1076957964}));
}

TEST(SeededRandom, SameSeedSameSequenceAndNegativeSeedMirrorsPositive) {
  SeededRandom a(1319), b(1319), c(-1319);
  for (int i = 0; i < 1000; ++i) {
    const double va = a.NextDouble();
    EXPECT_EQ(va, b.NextDouble());
    EXPECT_EQ(va, c.NextDouble());  // the seed's absolute value is what counts
    EXPECT_GE(va, 0.0);
    EXPECT_LT(va, 1.0);
  }
}

TEST(SeededRandom, MostNegativeSeedDoesNotOverflow) {
  // The absolute value of INT32_MIN does not fit in an int32_t, so that seed stands for INT32_MAX.
  SeededRandom a(INT32_MIN), b(INT32_MAX);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(SeededRandom, IntegerDrawIsMinPlusWholePartOfSampleTimesRange) {
  SeededRandom reals(42), ints(42);
  for (int i = 0; i < 500; ++i) {
    const double sample = reals.NextDouble();
    // The range is 12 - (-7) = 19. A sample of 0.5 gives 9.5, cut to 9, so the result is 2; a
    // sample just below 1 gives 18, so 11 is the largest result.
    const int32_t expected = -7 + static_cast<int32_t>(sample * 19.0);
    const int32_t got = ints.Next(-7, 12);
    EXPECT_EQ(got, expected);
    EXPECT_GE(got, -7);
    EXPECT_LT(got, 12);
  }
}

TEST(SeededRandom, ReversedRangeIsReportedGivesMinAndDrawsNothing) {
  engine::LogCapture log;
  SeededRandom a(5), b(5);
  EXPECT_EQ(a.Next(9, 3), 9);
  EXPECT_EQ(a.Next(INT32_MAX, INT32_MIN), INT32_MAX);
  ASSERT_EQ(log.ErrorLines().size(), 2u);
  EXPECT_TRUE(log.HasError("Next(9, 3)")) << log.ErrorLines()[0];
  // b was never asked for an integer, so the sequences match only if the two refused calls left
  // a's state alone.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(SeededRandom, EmptyRangeGivesMinButStillDraws) {
  SeededRandom a(5), b(5);
  EXPECT_EQ(a.Next(3, 3), 3);
  // This makes up for the draw that a spent on its empty range; without it the two would be one
  // step apart.
  b.NextDouble();
  EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(SeededRandom, UnseededGeneratorsTakeDifferentSeeds) {
  SeededRandom a, b;
  bool differ = false;
  // One equal pair of draws proves nothing, so a difference in any of the four is enough.
  for (int i = 0; i < 4; ++i) differ |= a.NextDouble() != b.NextDouble();
  EXPECT_TRUE(differ);
}
