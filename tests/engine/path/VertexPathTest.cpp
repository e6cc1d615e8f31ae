/*
 * Checks the polyline that is sampled from a Bezier path and then read by distance travelled, for
 * its points, directions, normals and rotations. Sample walks the curve under limits on spacing
 * and angle and returns an optional, empty when the path would need too many vertices. Expected
 * values come mainly from straight lines with simple numbers, from the anchors, or from a separate
 * fine integration of the curve. The normals angle travels on the Bezier path, so it has to be set
 * before sampling.
 */
#include "engine/path/VertexPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/VectorAsserts.h"

using namespace engine;

namespace {

using testing_support::ExpectVec;

BezierPath PathThrough(const std::vector<Vector3>& points, float normalsAngle = 0.0f) {
  auto path = BezierPath::Through(points);
  EXPECT_TRUE(path) << "test path refused";
  path->globalNormalsAngle = normalsAngle;
  return *path;
}

// A flat S-bend in the horizontal plane, heading mostly +z.
const std::vector<Vector3> kFlatBend = {{0, 0, 0}, {0, 0, 10}, {8, 0, 18}, {8, 0, 28}, {-4, 0, 36}};
// A climbing, twisting line: normals must leave the vertical here.
const std::vector<Vector3> kTwisting = {{0, 0, 0}, {5, 3, 5}, {0, 6, 10}, {-5, 9, 5}, {0, 12, 0}};

// The curve's length, integrated finely and independently of the sampling.
float ArcLength(const BezierPath& path) {
  // Summed in double: the twisting path's 4 segments add 80,000 tiny chords, and in float the
  // rounding could pile up beyond the 1e-4 slack of the length checks.
  double total = 0.0;
  for (size_t s = 0; s < path.NumSegments(); ++s) {
    Vector3 prev = path.Evaluate(s, 0.0f);
    for (int k = 1; k <= 20000; ++k) {
      const Vector3 p = path.Evaluate(s, static_cast<float>(k) / 20000.0f);
      total += glm::length(p - prev);
      prev = p;
    }
  }
  return static_cast<float>(total);
}

}  // namespace

TEST(VertexPath, StraightTwoPointPathIsLinearInDistance) {
  const Vector3 a{1, 2, 3};
  const Vector3 b{7, 2, -5};  // 10 units away
  const VertexPath vp = *VertexPath::Sample(PathThrough({a, b}));
  EXPECT_NEAR(vp.Length(), 10.0f, 1e-4f);
  // 10 / 0.1 gives 100 steps and so 101 vertices; one more or fewer is allowed because rounding
  // may add or drop a last step.
  EXPECT_NEAR(static_cast<float>(vp.NumVertices()), 101.0f, 1.0f);  // one every 0.1
  const Vector3 dir = (b - a) / 10.0f;
  // 0.05 and 3.33 fall between vertices, so the read must interpolate; 0 and 10 are the two ends.
  for (float d : {0.0f, 0.05f, 1.0f, 3.33f, 9.99f, 10.0f}) {
    ExpectVec(vp.GetPointAtDistance(d, EndOfPathInstruction::Stop), a + dir * d);
    ExpectVec(vp.GetDirectionAtDistance(d, EndOfPathInstruction::Stop), dir);
  }
}

TEST(VertexPath, EveryAnchorIsAVertexAndIsReachedAtItsDistance) {
  const BezierPath path = PathThrough(kFlatBend);
  const VertexPath vp = *VertexPath::Sample(path);
  size_t next = 0;
  for (size_t i = 0; i < vp.NumVertices() && next < kFlatBend.size(); ++i) {
    // The comparison is exact: an anchor must be a vertex itself, not just lie near one. next
    // moves on only at a match, so the anchors must also turn up in path order.
    if (vp.Vertex(i) == kFlatBend[next]) {
      ExpectVec(vp.GetPointAtDistance(vp.DistanceAt(i), EndOfPathInstruction::Stop), kFlatBend[next], 1e-4f);
      ++next;
    }
  }
  EXPECT_EQ(next, kFlatBend.size()) << "anchors found in order as vertices";
  EXPECT_EQ(vp.Vertex(vp.NumVertices() - 1), kFlatBend.back());
  EXPECT_FLOAT_EQ(vp.DistanceAt(vp.NumVertices() - 1), vp.Length());
}

TEST(VertexPath, SamplesCurvesAtTheSpacingWithinTheAngleError) {
  struct Case {
    float spacing;
    float maxAngleError;
  };
  const BezierPath path = PathThrough(kTwisting);
  const float arc = ArcLength(path);
  for (const Case c : {Case{0.1f, 0.3f}, Case{0.5f, 2.0f}, Case{2.0f, 10.0f}}) {
    const VertexPath vp = *VertexPath::Sample(path, c.spacing, c.maxAngleError);
    // A chord that leaves the curve's tangent by at most a is shorter than its arc by a
    // fraction of at most about a²/6 (a in radians).
    const float a = glm::radians(c.maxAngleError);
    // Chords cut corners, so the polyline cannot be longer than the curve; the added 1e-4 is for
    // rounding.
    EXPECT_LE(vp.Length(), arc * (1.0f + 1e-4f)) << "spacing " << c.spacing;
    // At 10 degrees a is about 0.1745 and a * a / 4 about 0.0076, so the length must reach about
    // 99.2% of the arc. Dividing by 4 and not by 6 leaves some room beyond the estimate above.
    EXPECT_GE(vp.Length(), arc * (1.0f - a * a / 4.0f - 1e-4f)) << "spacing " << c.spacing;
    float longestChord = 0.0f;
    float widestAngle = 0.0f;
    for (size_t i = 1; i < vp.NumVertices(); ++i) {
      const Vector3 chord = vp.Vertex(i) - vp.Vertex(i - 1);
      longestChord = std::max(longestChord, glm::length(chord));
      // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN;
      // std::max would then keep the old value and that angle would drop out unnoticed.
      const float cosine = std::min(1.0f, glm::dot(glm::normalize(chord), vp.Tangent(i - 1)));
      widestAngle = std::max(widestAngle, glm::degrees(std::acos(cosine)));
    }
    EXPECT_LE(longestChord, c.spacing * 1.001f) << "spacing " << c.spacing;
    // The walk checks the angle once per step, so it may pass it by part of a step.
    EXPECT_LE(widestAngle, c.maxAngleError * 1.5f) << "spacing " << c.spacing;
  }
}

TEST(VertexPath, EndOfPathInstructionsReadPastTheEnds) {
  // Along +x from the origin, so the point's x is the distance read.
  const VertexPath vp = *VertexPath::Sample(PathThrough({{0, 0, 0}, {10, 0, 0}}));
  struct Case {
    EndOfPathInstruction end;
    float distance;
    float read;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Loop repeats every 10 units: 31 - 30 = 1 and -2 + 10 = 8, and the far end itself reads as the
  // start. Reverse repeats every 20 and folds the second half back: 12.5 reads 20 - 12.5 = 7.5, 23
  // reads 3, and -3 mirrors to 3. Stop clamps to 0 and 10. NaN, tried with Loop and Stop, reads as
  // the start.
  const Case cases[] = {
      {EndOfPathInstruction::Loop, 0.0f, 0.0f},     {EndOfPathInstruction::Loop, 4.0f, 4.0f},
      {EndOfPathInstruction::Loop, 10.0f, 0.0f},    {EndOfPathInstruction::Loop, 12.5f, 2.5f},
      {EndOfPathInstruction::Loop, 31.0f, 1.0f},    {EndOfPathInstruction::Loop, -2.0f, 8.0f},
      {EndOfPathInstruction::Reverse, 10.0f, 10.0f}, {EndOfPathInstruction::Reverse, 12.5f, 7.5f},
      {EndOfPathInstruction::Reverse, 20.0f, 0.0f}, {EndOfPathInstruction::Reverse, 23.0f, 3.0f},
      {EndOfPathInstruction::Reverse, -3.0f, 3.0f}, {EndOfPathInstruction::Stop, 10.0f, 10.0f},
      {EndOfPathInstruction::Stop, 15.0f, 10.0f},   {EndOfPathInstruction::Stop, -1.0f, 0.0f},
      {EndOfPathInstruction::Stop, 1e30f, 10.0f},   {EndOfPathInstruction::Loop, nan, 0.0f},
      {EndOfPathInstruction::Stop, nan, 0.0f},
  };
  for (const Case& c : cases) {
    const Vector3 p = vp.GetPointAtDistance(c.distance, c.end);
    EXPECT_NEAR(p.x, c.read, 1e-4f) << "instruction " << static_cast<int>(c.end) << ", distance " << c.distance;
    EXPECT_EQ(p.y, 0.0f);
  }
}

TEST(VertexPath, NormalsAreUpOnAFlatPathAndTurnLeftAt90Degrees) {
  struct Case {
    float angle;
    bool left;  // false: up
  };
  for (const Case c : {Case{0.0f, false}, Case{90.0f, true}}) {
    const VertexPath vp = *VertexPath::Sample(PathThrough(kFlatBend, c.angle));
    // Steps of 0.37 do not fit the default spacing of 0.1, so many reads land between vertices and
    // test the blending too.
    for (float d = 0.0f; d <= vp.Length(); d += 0.37f) {
      const Vector3 direction = vp.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
      const Vector3 normal = vp.GetNormalAtDistance(d, EndOfPathInstruction::Stop);
      EXPECT_NEAR(direction.y, 0.0f, 1e-5f);
      // For a heading of +z the cross product with +y is -x, which is left when looking along +z
      // with y up.
      const Vector3 expected = c.left ? glm::cross(direction, math::kUp) : math::kUp;
      ExpectVec(normal, glm::normalize(expected), 1e-3f);

      const Quaternion rotation = vp.GetRotationAtDistance(d, EndOfPathInstruction::Stop);
      // Both axes are checked, because a matching forward alone would leave the roll about it
      // free.
      ExpectVec(rotation * math::kForward, direction, 1e-3f);
      ExpectVec(rotation * math::kUp, normal, 1e-3f);
    }
  }
  // Heading +z, the 90° normal is −x: the object lies on its left side.
  const VertexPath straight = *VertexPath::Sample(PathThrough({{0, 0, 0}, {0, 0, 5}}, 90.0f));
  ExpectVec(straight.GetNormalAtDistance(2.0f), {-1, 0, 0});
  // The roll takes up to -x, so the object's right side now points up.
  ExpectVec(straight.GetRotationAtDistance(2.0f) * math::kRight, {0, 1, 0});
}

TEST(VertexPath, NormalsOfATwistingPathStayPerpendicularAndTurnSmoothly) {
  for (float angle : {0.0f, 90.0f, -35.0f}) {
    const VertexPath vp = *VertexPath::Sample(PathThrough(kTwisting, angle));
    for (size_t i = 0; i < vp.NumVertices(); ++i) {
      EXPECT_NEAR(glm::length(vp.Normal(i)), 1.0f, 1e-4f);
      EXPECT_NEAR(glm::dot(vp.Normal(i), vp.Tangent(i)), 0.0f, 1e-4f);
      if (i > 0) {
        // A rotation-minimising frame turns no faster than the tangent does.
        const float normalTurn = glm::dot(vp.Normal(i), vp.Normal(i - 1));
        const float tangentTurn = glm::dot(vp.Tangent(i), vp.Tangent(i - 1));
        // Both values are cosines of turning angles, so a larger one means a smaller turn and the
        // limit on the normal is a lower bound. The 1e-3 covers rounding.
        EXPECT_GE(normalTurn, tangentTurn - 1e-3f) << "vertex " << i;
      }
    }
    // The start normal is up made perpendicular to the start, turned by the angle.
    const Vector3 t0 = vp.Tangent(0);
    // Taking away the part of up that lies along t0 leaves a vector perpendicular to it. This
    // works because the twisting path does not start vertically, so something is left to
    // normalise.
    const Vector3 up0 = glm::normalize(math::kUp - glm::dot(math::kUp, t0) * t0);
    ExpectVec(vp.Normal(0), math::AngleAxis(angle, t0) * up0, 1e-4f);
  }
}

TEST(VertexPath, PathStartingStraightUpTakesThePitchedUp) {
  const VertexPath vp = *VertexPath::Sample(PathThrough({{0, 0, 0}, {0, 5, 0}}));
  ExpectVec(vp.GetDirectionAtDistance(1.0f), {0, 1, 0});
  // Here up is parallel to the tangent and its perpendicular part is zero, so it cannot serve as
  // the reference. Pitching +z up to +y carries +y round to -z, which is the normal expected.
  ExpectVec(vp.GetNormalAtDistance(1.0f), {0, 0, -1});
}

TEST(VertexPath, ClosestDistanceOfAPointBesideThePath) {
  const VertexPath line = *VertexPath::Sample(PathThrough({{0, 0, 0}, {0, 0, 20}}));
  struct Case {
    Vector3 point;
    float distance;
  };
  // The first two points project onto the line, where their x and y offsets do not matter; the
  // last two lie beyond its ends and give the nearer end, 0 or 20.
  const Case cases[] = {
      {{3, 0, 7.25f}, 7.25f}, {{-2, 5, 13}, 13.0f}, {{1, 0, -4}, 0.0f}, {{0, 0, 26}, 20.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(line.GetClosestDistanceAlongPath(c.point), c.distance, 1e-4f);
  }

  // Beside a bend: the closest distance leads back to the nearest point of the polyline.
  const VertexPath bend = *VertexPath::Sample(PathThrough(kFlatBend));
  // The chords between the anchors alone add up to about 45.7, so these distances lie inside the
  // path.
  for (float d : {3.0f, 14.0f, 21.5f, 33.0f}) {
    const Vector3 on = bend.GetPointAtDistance(d);
    const Vector3 side = glm::normalize(glm::cross(math::kUp, bend.GetDirectionAtDistance(d)));
    // Both offsets are perpendicular to the direction of this flat bend and small against its
    // curves, so the nearest point is still the one at d. The 0.02 allows for the corners between
    // chords.
    const float found = bend.GetClosestDistanceAlongPath(on + side * 0.5f + Vector3(0, 0.3f, 0));
    EXPECT_NEAR(found, d, 0.02f) << "beside distance " << d;
  }
}

TEST(VertexPath, DegeneratePathsReadWithoutNaN) {
  const std::vector<std::vector<Vector3>> cases = {
      {{2, 0, 0}, {2, 0, 0}},                        // one place
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}},  // repeated ends
      {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}},             // there and back
  };
  for (const auto& points : cases) {
    const VertexPath vp = *VertexPath::Sample(PathThrough(points, 90.0f));
    // Each end rule is tried, since wrapping or folding a distance over a length of 0 could
    // produce NaN where clamping would not.
    for (EndOfPathInstruction end :
         {EndOfPathInstruction::Loop, EndOfPathInstruction::Reverse, EndOfPathInstruction::Stop}) {
      for (float d : {-1.0f, 0.0f, 2.5f, 100.0f}) {
        const Vector3 p = vp.GetPointAtDistance(d, end);
        const Quaternion q = vp.GetRotationAtDistance(d, end);
        // One sum tests the whole vector: a NaN or an infinity in a component makes the sum
        // non-finite.
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z)) << points.size() << " points at " << d;
        EXPECT_TRUE(std::isfinite(q.x + q.y + q.z + q.w)) << points.size() << " points at " << d;
        // Even a path with no extent must report some unit direction, as there is no chord to take
        // one from.
        EXPECT_NEAR(glm::length(vp.GetDirectionAtDistance(d, end)), 1.0f, 1e-4f);
      }
    }
    EXPECT_TRUE(std::isfinite(vp.GetClosestDistanceAlongPath({1, 1, 1})));
  }
  EXPECT_EQ(VertexPath::Sample(PathThrough(cases[0]))->Length(), 0.0f);
  // Repeated ends add no length: only the 5 units between the middle points count.
  EXPECT_NEAR(VertexPath::Sample(PathThrough(cases[1]))->Length(), 5.0f, 1e-4f);
}

TEST(VertexPath, APathTooLongForItsVertexBudgetIsRefusedNotWalked) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    bool samples;
  };
  // At the default spacing of 0.1 the second case needs about 1,000,000 vertices, the third about
  // 600,000 spread over two segments, and the last about 100,000, so the budget must lie between
  // the last two figures.
  const Case cases[] = {
      // Far past single precision's steps: the walk would make no progress at all.
      {"points 1e20 apart", {{0, 0, 0}, {1e20f, 0, 0}}, false},
      {"a million spacings", {{0, 0, 0}, {0, 0, 100000}}, false},
      {"past the budget over many anchors", {{0, 0, 0}, {0, 0, 30000}, {0, 0, 60000}}, false},
      {"within it", {{0, 0, 0}, {0, 0, 10000}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<VertexPath> vp = VertexPath::Sample(PathThrough(c.points));
    ASSERT_EQ(vp.has_value(), c.samples);
    if (vp) {
      EXPECT_LE(vp->NumVertices(), VertexPath::kMaxVertices);
    }
  }
}
