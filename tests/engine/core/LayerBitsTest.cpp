/*
 * Checks that layer numbers outside 0 to 31 wrap around to a mask bit, and that MaskContains
 * agrees with FoldLayer.
 */
#include "engine/core/LayerBits.h"

#include <gtest/gtest.h>

#include <climits>

TEST(LayerBits, LayersFoldIntoTheMaskTheWayAMaskReadsThem) {
  struct Case {
    int layer;
    int folded;
  };
  // Folding keeps the remainder modulo 32, never negative: 41 - 32 = 9, and -33 + 64 = 31.
  for (const Case c : {Case{0, 0}, Case{9, 9}, Case{31, 31}, Case{32, 0}, Case{41, 9},
                       Case{-1, 31}, Case{-33, 31}, Case{INT_MIN, 0}, Case{INT_MAX, 31}}) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(engine::FoldLayer(c.layer), c.folded);
    EXPECT_TRUE(engine::MaskContains(uint32_t{1} << c.folded, c.layer));
    EXPECT_FALSE(engine::MaskContains(~(uint32_t{1} << c.folded), c.layer));
  }
}
