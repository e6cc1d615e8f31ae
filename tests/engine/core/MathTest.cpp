/*
 * Fixes the conventions for rotations: the direction of positive angles, the order of the Euler
 * axes, the range of returned angles and the facing of LookRotation. Angles are in degrees.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include "tests/support/VectorAsserts.h"

using namespace engine;

using testing_support::ExpectVec;

TEST(MathConventions, PositiveYawTurnsForwardTowardRight) {
  ExpectVec(math::FromEuler({0, 90, 0}) * math::kForward, math::kRight);
  ExpectVec(math::AngleAxis(90, math::kUp) * math::kForward, math::kRight);
  // A positive pitch turns forward toward down; a positive roll turns up toward left.
  ExpectVec(math::FromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});
  ExpectVec(math::FromEuler({0, 0, 90}) * math::kUp, {-1, 0, 0});
}

TEST(MathConventions, EulerOrderIsZThenXThenY) {
  const Vector3 e{30, 40, 50};
  // The rightmost factor acts first: roll by 50, then pitch by 30, then yaw by 40.
  const Quaternion expected = math::AngleAxis(40, math::kUp) * math::AngleAxis(30, math::kRight) *
                              math::AngleAxis(50, math::kForward);
  EXPECT_NEAR(math::Angle(math::FromEuler(e), expected), 0.0f, 1e-3f);
}

TEST(MathConventions, EulerRoundTripsIntoZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 200, 10}, {-30, -90, -45}, {0, 359.5f, 0}, {0, 180, 0}};
  for (const Vector3& e : cases) {
    const Vector3 back = math::ToEuler(math::FromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // The rotations are compared, not the three angles, because different angles can describe the
    // same rotation: -30 may come back as 330.
    EXPECT_NEAR(math::Angle(math::FromEuler(back), math::FromEuler(e)), 0.0f, 1e-2f)
        << e.x << " " << e.y << " " << e.z;
  }
  EXPECT_NEAR(math::Yaw(math::FromEuler({0, -90, 0})), 270.0f, 1e-3f);
}

TEST(MathConventions, LookRotationFacesTheGivenDirection) {
  // The directions include one that is not unit length and one parallel to up, where a cross
  // product with up vanishes.
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
  for (const Vector3& d : dirs) {
    ExpectVec(math::LookRotation(d) * math::kForward, glm::normalize(d));
  }
  EXPECT_NEAR(math::Yaw(math::LookRotation({1, 0, 0})), 90.0f, 1e-3f);
}
