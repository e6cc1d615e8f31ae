/*
 * Checks that a smooth chain of cubic segments is built through a list of anchors, and that
 * unusable lists are refused. Through returns an optional, which the tests assert before they read
 * the path. Several of them share kWinding, whose uneven gaps and bends would expose a control
 * point set at a fixed distance or in a wrong direction. The curve is read back by segment index
 * and a parameter t from 0 to 1, then compared with plain vector arithmetic on the anchors.
 */
#include "engine/path/BezierPath.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/VectorAsserts.h"

using namespace engine;

namespace {

using testing_support::ExpectVec;

// A bent, climbing line of anchors with uneven gaps.
const std::vector<Vector3> kWinding = {
    {0, 0, 0}, {0, 0, 10}, {6, 1, 14}, {7, 2, 30}, {-5, 0, 31}};

}  // namespace

TEST(BezierPath, RefusesFewerThanTwoPointsAndNonFiniteOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::vector<Vector3>> refused = {
      {}, {{1, 2, 3}}, {{0, 0, 0}, {nan, 0, 0}}, {{0, 0, 0}, {0, 0, 1}, {0, inf, 2}}};
  for (const auto& points : refused) {
    EXPECT_FALSE(BezierPath::Through(points).has_value()) << points.size() << " points";
  }
  EXPECT_TRUE(BezierPath::Through(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}}).has_value());
}

TEST(BezierPath, HasOneSegmentBetweenEachPairOfAnchors) {
  const auto path = BezierPath::Through(kWinding);
  ASSERT_TRUE(path);
  // Neighbouring segments share an anchor, and each segment adds two controls and its end anchor
  // to the first point: 5 anchors give 4 segments and 3 * 4 + 1 = 13 points. Anchor i therefore
  // sits at point 3 * i, as the loop below checks.
  EXPECT_EQ(path->NumSegments(), 4u);
  EXPECT_EQ(path->NumPoints(), 13u);
  ASSERT_EQ(path->Anchors().size(), kWinding.size());
  for (size_t i = 0; i < kWinding.size(); ++i) {
    EXPECT_EQ(path->Anchors()[i], kWinding[i]);
    EXPECT_EQ(path->Point(3 * i), kWinding[i]);
  }
}

TEST(BezierPath, PassesThroughEveryAnchor) {
  const auto path = BezierPath::Through(kWinding);
  ASSERT_TRUE(path);
  for (size_t s = 0; s < path->NumSegments(); ++s) {
    ExpectVec(path->Evaluate(s, 0.0f), kWinding[s], 1e-5f);
    ExpectVec(path->Evaluate(s, 1.0f), kWinding[s + 1], 1e-5f);
  }
}

TEST(BezierPath, TangentIsContinuousAtInnerAnchorsAlongPreviousToNext) {
  const auto path = BezierPath::Through(kWinding);
  ASSERT_TRUE(path);
  for (size_t i = 1; i + 1 < kWinding.size(); ++i) {
    // Anchor i is the end of segment i - 1 and the start of segment i, so the same place is read
    // from both sides.
    const Vector3 arriving = path->EvaluateDerivative(i - 1, 1.0f);
    const Vector3 leaving = path->EvaluateDerivative(i, 0.0f);
    const Vector3 expected = glm::normalize(kWinding[i + 1] - kWinding[i - 1]);
    ExpectVec(glm::normalize(arriving), expected);
    ExpectVec(glm::normalize(leaving), expected);
    // Control distances follow the neighbouring chords, so the speed through the anchor
    // changes in the ratio of those chords.
    const float ratio = glm::length(kWinding[i + 1] - kWinding[i]) / glm::length(kWinding[i] - kWinding[i - 1]);
    // For i = 1 the chords measure 10 and about 7.28, so the speed drops to about 0.73 of its
    // arriving value.
    EXPECT_NEAR(glm::length(leaving) / glm::length(arriving), ratio, 1e-4f) << "anchor " << i;
  }
}

TEST(BezierPath, EndControlsLieOnTheFirstAndLastChords) {
  const auto path = BezierPath::Through(kWinding);
  ASSERT_TRUE(path);
  const size_t last = path->NumSegments() - 1;
  ExpectVec(glm::normalize(path->EvaluateDerivative(0, 0.0f)), glm::normalize(kWinding[1] - kWinding[0]));
  ExpectVec(glm::normalize(path->EvaluateDerivative(last, 1.0f)),
            glm::normalize(kWinding[last + 1] - kWinding[last]));
}

TEST(BezierPath, EvenlySpacedPointsOnALineGiveAnEvenParameter) {
  const std::vector<Vector3> line = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}};
  const auto path = BezierPath::Through(line);
  ASSERT_TRUE(path);
  for (size_t s = 0; s < path->NumSegments(); ++s) {
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      // A cubic moves linearly in t only when its controls lie at the thirds of the chord; segment
      // 1 at t = 0.25 must then give x = 2 * (1 + 0.25) = 2.5.
      ExpectVec(path->Evaluate(s, t), {2.0f * (static_cast<float>(s) + t), 0, 0}, 1e-5f);
    }
  }
}

TEST(BezierPath, CoincidentAndReturningPointsStayFinite) {
  const std::vector<std::vector<Vector3>> cases = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}},  // a repeated first point
      {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}},  // there and back
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // one place
  };
  for (const auto& points : cases) {
    const auto path = BezierPath::Through(points);
    ASSERT_TRUE(path);
    // NumPoints counts the controls too, and that is where a zero-length chord or a zero
    // previous-to-next vector would show up as a division by zero.
    for (size_t i = 0; i < path->NumPoints(); ++i) {
      const Vector3 p = path->Point(i);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    for (size_t s = 0; s < path->NumSegments(); ++s) {
      ExpectVec(path->Evaluate(s, 1.0f), points[s + 1], 1e-5f);
    }
  }
}
