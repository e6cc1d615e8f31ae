#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Time;

// A long headless run: the clock must keep advancing by every frame and land on the frame
// count the run asked for. A float clock stalls at 2^19 s of 1/60 s frames.
TEST(Time, LongRunsKeepEveryFrame) {
  struct Case {
    double frame;
    double seconds;
  };
  for (const Case c : {Case{1.0 / 60.0, 600000.0}, Case{0.02, 600000.0}, Case{0.25, 1e6}}) {
    SCOPED_TRACE(c.frame);
    Time time;
    const auto wanted = static_cast<int64_t>(std::llround(c.seconds / c.frame));
    // Bounded, so that a clock that stalls fails instead of spinning.
    while (time.time < c.seconds - c.frame / 2 && time.frameCount < 2 * wanted) {
      time.BeginFrame(c.frame);
    }
    EXPECT_EQ(time.frameCount, wanted);
    EXPECT_NEAR(time.time, c.seconds, 1e-3);  // a millisecond in a week of play
  }
}

TEST(Time, PhysicsStepTimesAreCountedNotSummed) {
  Time time;
  for (int i = 0; i < 10'000'000; ++i) {
    time.BeginFixedStep();
    time.EndFixedStep();
  }
  EXPECT_EQ(time.fixedStepCount, 10'000'000);
  EXPECT_EQ(time.fixedTime, 10'000'000.0 * static_cast<double>(Time::kFixedDeltaTime));
}

TEST(Time, FrameDeltasAreCutToTheirRange) {
  struct Case {
    double delta;
    float used;
  };
  const Case cases[] = {{0.01, 0.01f},
                        {-1.0, 0.0f},
                        {5.0, Time::kMaximumDeltaTime},
                        {std::numeric_limits<double>::infinity(), Time::kMaximumDeltaTime},
                        {std::numeric_limits<double>::quiet_NaN(), 0.0f}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.delta);
    Time time;
    time.BeginFrame(c.delta);
    EXPECT_FLOAT_EQ(time.deltaTime, c.used);
    EXPECT_FLOAT_EQ(static_cast<float>(time.time), c.used);
    EXPECT_EQ(time.frameCount, 1);
    time.BeginFixedStep();
    EXPECT_EQ(time.deltaTime, Time::kFixedDeltaTime) << "inside a step, the step length";
    time.EndFixedStep();
    EXPECT_FLOAT_EQ(time.deltaTime, c.used);
  }
}
