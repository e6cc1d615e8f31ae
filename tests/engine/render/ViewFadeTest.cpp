#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/render/ViewFade.h"

namespace {

using engine::Vector3;
using engine::view_fade::Box;

// A runner seen as the game's camera sees it: from 6 m up and 5 m behind, a runner with a
// pile on its stretcher, 0.8 m wide, 2.5 m high and 1.5 m long.
const Vector3 kEye{0.0f, 6.0f, -5.0f};
const Box kRunner{{-0.4f, 0.0f, -0.5f}, {0.4f, 2.5f, 1.0f}};

// What the renderer fades: what stands between the eye and the runner, and nothing that
// stands beside, beyond or under it, behind the eye, or that only touches it.
TEST(ViewFade, FadesWhatStandsBetweenTheEyeAndTheRunnerOnly) {
  struct Case {
    const char* what;
    Box box;
    bool between;
    float radius = 0.2f;
  };
  const Case cases[] = {
      {"the chaser just behind the runner", {{-0.3f, 0.0f, -1.8f}, {0.3f, 1.8f, -1.2f}}, true},
      {"a skeleton at the runner's back, to one side", {{-0.8f, 0.0f, -1.2f}, {-0.4f, 1.6f, -0.8f}}, true},
      {"an arch's banner overhead", {{-3.5f, 3.2f, -2.2f}, {3.5f, 4.0f, -2.0f}}, true},
      {"something the eye is inside", {{-1.0f, 5.0f, -6.0f}, {1.0f, 7.0f, -4.0f}}, true},
      {"a skeleton in the far lane behind", {{2.2f, 0.0f, -3.3f}, {2.8f, 1.6f, -2.7f}}, false},
      {"the chaser far behind, under the sight lines", {{-0.3f, 0.0f, -3.3f}, {0.3f, 1.8f, -2.7f}}, false},
      {"a casualty ahead of the runner", {{-0.3f, 0.0f, 3.0f}, {0.3f, 1.8f, 3.6f}}, false},
      {"the track under everything", {{-3.5f, -10.0f, -20.0f}, {3.5f, 0.0f, 60.0f}}, false},
      {"a pad flat on the track behind", {{-0.8f, 0.0f, -3.0f}, {0.8f, 0.05f, -2.0f}}, false},
      {"a post behind the eye", {{-0.3f, 0.0f, -9.0f}, {0.3f, 8.0f, -8.4f}}, false},
      {"a pole beside the sight lines, thin lines", {{0.75f, 0.0f, -2.3f}, {0.85f, 5.0f, -2.2f}}, false, 0.0f},
      {"the same pole, thick lines", {{0.75f, 0.0f, -2.3f}, {0.85f, 5.0f, -2.2f}}, true, 0.7f},
      {"nothing", Box::None(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::view_fade::StandsBetween(c.box, kEye, kRunner, c.radius, 0.25f), c.between) << c.what;
  }
  EXPECT_FALSE(engine::view_fade::StandsBetween(cases[0].box, kEye, Box::None(), 0.2f, 0.25f)) << "no runner";
}

// An instance's box follows its matrix: a box turned 90° about y and stretched along its own
// z, and a capsule (2 m tall in its own units).
TEST(ViewFade, AnInstancesBoxFollowsItsMatrix) {
  const glm::vec4 turned[3] = {{0, 0, 3, 10}, {0, 1, 0, 0.5f}, {-1, 0, 0, -2}};
  const Box box = engine::view_fade::InstanceBox(engine::Primitive::Box, turned);
  EXPECT_EQ(box.min, Vector3(8.5f, 0.0f, -2.5f));
  EXPECT_EQ(box.max, Vector3(11.5f, 1.0f, -1.5f));
  const glm::vec4 upright[3] = {{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}};
  const Box capsule = engine::view_fade::InstanceBox(engine::Primitive::Capsule, upright);
  EXPECT_EQ(capsule.min, Vector3(-0.5f, 0.0f, -0.5f));
  EXPECT_EQ(capsule.max, Vector3(0.5f, 2.0f, 0.5f));
}

// The fade rides in the instance flags' alpha as whole levels, so the flags read back
// unchanged and any share stays within the levels.
TEST(ViewFade, TheFadeIsPackedBesideTheFlags) {
  using engine::view_fade::PackFlags;
  EXPECT_EQ(PackFlags(3.0f, 0.0f), 3.0f);
  EXPECT_EQ(PackFlags(1.0f, 1.0f), 1.0f + 4.0f * engine::view_fade::kFadeLevels);
  EXPECT_EQ(PackFlags(2.0f, 0.6f), 2.0f + 4.0f * 9.0f);
  EXPECT_EQ(PackFlags(0.0f, 7.0f), PackFlags(0.0f, 1.0f));
  EXPECT_EQ(PackFlags(0.0f, -1.0f), 0.0f);
}

}  // namespace
