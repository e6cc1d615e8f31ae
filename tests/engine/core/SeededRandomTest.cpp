#include "engine/core/SeededRandom.h"

#include <gtest/gtest.h>

#include <climits>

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
  SeededRandom a(INT32_MIN), b(INT32_MAX);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(SeededRandom, IntegerDrawIsMinPlusWholePartOfSampleTimesRange) {
  SeededRandom reals(42), ints(42);
  for (int i = 0; i < 500; ++i) {
    const double sample = reals.NextDouble();
    const int32_t expected = -7 + static_cast<int32_t>(sample * 19.0);
    const int32_t got = ints.Next(-7, 12);
    EXPECT_EQ(got, expected);
    EXPECT_GE(got, -7);
    EXPECT_LT(got, 12);
  }
}

TEST(SeededRandom, EmptyRangeGivesMinButStillDraws) {
  SeededRandom a(5), b(5);
  EXPECT_EQ(a.Next(3, 3), 3);
  b.NextDouble();
  EXPECT_EQ(a.NextDouble(), b.NextDouble());
}

TEST(SeededRandom, UnseededGeneratorsTakeDifferentSeeds) {
  SeededRandom a, b;
  bool differ = false;
  for (int i = 0; i < 4; ++i) differ |= a.NextDouble() != b.NextDouble();
  EXPECT_TRUE(differ);
}
