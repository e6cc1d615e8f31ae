/*
 * Checks that a log line goes to the innermost live capture, and that the outer one resumes when
 * the inner goes out of scope.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureKeepsLinesAndNests) {
  engine::LogCapture outer;
  engine::Log::Error("first");
  {
    engine::LogCapture inner;
    engine::Log::Info("inner line");
    EXPECT_TRUE(inner.HasInfo("inner"));
  }
  engine::Log::Info("second");
  EXPECT_TRUE(outer.HasError("first"));
  EXPECT_TRUE(outer.HasInfo("second"));
  EXPECT_FALSE(outer.HasInfo("inner line"));
}
