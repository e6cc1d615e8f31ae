#pragma once

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace testing_support {

// Component-wise near-equality of two vectors, reported per component.
inline void ExpectVec(const engine::Vector3& actual, const engine::Vector3& expected,
                      float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace testing_support
