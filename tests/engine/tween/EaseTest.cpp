/*
 * Checks the easing curves as plain functions from time to progress. One table-driven test holds
 * every listed curve to exact end values and to clamped time. The other compares single points
 * with values worked out by hand.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Ease;
using engine::Evaluate;

struct EaseCase {
  Ease ease;
  const char* name;
  bool staysInRange;  // the curve never leaves [0, 1] between the ends
};

// The back and elastic curves overshoot on purpose, so the range check is skipped for them.
constexpr EaseCase kEases[] = {
    {Ease::Default, "Default", true},     {Ease::Linear, "Linear", true},
    {Ease::InQuad, "InQuad", true},       {Ease::OutQuad, "OutQuad", true},
    {Ease::InOutQuad, "InOutQuad", true}, {Ease::InCubic, "InCubic", true},
    {Ease::OutCubic, "OutCubic", true},   {Ease::InOutCubic, "InOutCubic", true},
    {Ease::InSine, "InSine", true},       {Ease::OutSine, "OutSine", true},
    {Ease::InOutSine, "InOutSine", true}, {Ease::OutBack, "OutBack", false},
    {Ease::InBack, "InBack", false},      {Ease::OutBounce, "OutBounce", true},
    {Ease::OutElastic, "OutElastic", false},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(c.name);
    // Compared exactly, not nearly: a curve that ended at 0.9999 would leave a tween short of its
    // target.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    if (c.staysInRange) {
      // Samples t from 0.01 to 0.99; the ends are covered above.
      for (int i = 1; i < 100; ++i) {
        const float value = Evaluate(c.ease, static_cast<float>(i) / 100.0f);
        EXPECT_GE(value, 0.0f) << "t = " << i / 100.0;
        EXPECT_LE(value, 1.0f) << "t = " << i / 100.0;
      }
    }
  }
}

TEST(Ease, CurvesHaveTheirShapeAtTheMiddle) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // InQuad at 0.5 is 0.5² = 0.25, and OutQuad mirrors it to 0.75. InOutQuad is taken at a quarter,
  // 2·0.25² = 0.125, because at the middle it would give 0.5 just as a straight line does.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},     {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},   {Ease::Default, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at t = " << c.t;
  }
  // The curves that leave the range do so where they are known to.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
}

}  // namespace
