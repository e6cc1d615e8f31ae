/*
 * Checks on small hand-built clips and poses how keyed tracks become bone poses and how two poses
 * combine. A binding array tells the sampler which bone a track writes, and the pose's animated
 * flags record which bones were written. Mix joins the flags of its two inputs, while Overlay
 * reads the layer's flags to decide which bones it may change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/ClipData.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/PoseBlender.h"
#include "tests/engine/animation/AnimationFixture.h"

using animation_test::PitchOf;
using animation_test::Swing;
using engine::BonePose;
using engine::ClipData;
using engine::LocalPose;
using engine::Vector3;

namespace {

// Bone 0 swings 0° → 90° from 0 s to 1 s in a clip 2 s long; bone 1 slides 0 → 1 in x.
ClipData SwingAndSlide() {
  engine::BoneTrack slide;
  slide.bone = "Slide";
  slide.positions = {{0.0f, Vector3(0.0f)}, {1.0f, Vector3(1.0f, 0.0f, 0.0f)}};
  return ClipData::Build({Swing("Swing", 0.0f, 90.0f, 1.0f), slide}, 2.0f);
}

LocalPose RestOf(int bones) {
  LocalPose pose;
  pose.Reset(std::vector<BonePose>(static_cast<size_t>(bones)));
  return pose;
}

}  // namespace

TEST(ClipSampler, SlerpsBetweenKeysAndWrapsOrHoldsPastThem) {
  const ClipData clip = SwingAndSlide();
  // For 1.75 s looping, the last key is at 1 s and the first comes round again at 2 s, so three
  // quarters of the way back gives 22.5° and 0.25. Times outside the clip wrap by its 2 s length:
  // 2.5 s samples as 0.5 s, and -0.5 s as 1.5 s.
  struct Case {
    float seconds;
    bool loop;
    float pitch;
    float slide;
  };
  // Looping, the stretch after the last key (1 s to 2 s) blends back into the first key.
  const Case cases[] = {
      {0.0f, false, 0.0f, 0.0f},   {0.5f, false, 45.0f, 0.5f},  {1.0f, false, 90.0f, 1.0f},
      {1.5f, false, 90.0f, 1.0f},  {9.0f, false, 90.0f, 1.0f},  {-1.0f, false, 0.0f, 0.0f},
      {1.5f, true, 45.0f, 0.5f},   {2.5f, true, 45.0f, 0.5f},   {-0.5f, true, 45.0f, 0.5f},
      {1.75f, true, 22.5f, 0.25f},
  };
  // Indexed by track and holding bone numbers; bone 2 gets no track, so its flag must stay 0.
  const int16_t binding[] = {0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, loop " << c.loop);
    LocalPose pose = RestOf(3);
    engine::ClipSampler::Sample(clip, binding, c.seconds, c.loop, pose);
    EXPECT_NEAR(PitchOf(pose.bones[0].rotation), c.pitch, 1e-3f);
    EXPECT_NEAR(pose.bones[1].position.x, c.slide, 1e-5f);
    EXPECT_EQ(pose.animated, (std::vector<uint8_t>{1, 1, 0})) << "only the bound bones";
  }
}

TEST(ClipSampler, LeavesTracksTheRigLacksAndBonesTheClipLacks) {
  const ClipData clip = SwingAndSlide();
  // -1 marks a track without a bone in the rig, so the swing is dropped and the slide drives bone
  // 2.
  const int16_t binding[] = {-1, 2};
  LocalPose pose = RestOf(3);
  // A non-default value, so that a sampler that resets unbound bones would show.
  pose.bones[0].position = Vector3(5.0f);
  engine::ClipSampler::Sample(clip, binding, 0.5f, false, pose);
  EXPECT_EQ(pose.bones[0].position, Vector3(5.0f));
  EXPECT_EQ(pose.bones[0].rotation, engine::math::Identity());
  EXPECT_NEAR(pose.bones[2].position.x, 0.5f, 1e-5f);
  EXPECT_EQ(pose.animated, (std::vector<uint8_t>{0, 0, 1}));
}

TEST(ClipData, SortsKeysAndEndsAtTheLastKeyWhenNoLengthIsGiven) {
  engine::BoneTrack track = Swing("Swing", 0.0f, 90.0f, 1.0f);
  // Puts the 0.5 s key before the 0 s key. The issue below names index 1, the 0 s key's place as
  // authored, not after sorting.
  track.rotations.insert(track.rotations.begin(),
                         {0.5f, engine::math::FromEuler({30.0f, 0.0f, 0.0f})});
  std::vector<std::string> issues;
  const engine::FieldIssues report = [&](const std::string& field, const std::string& message) {
    issues.push_back(field + ": " + message);
  };
  const ClipData clip = ClipData::Build({track}, 0.0f, &report);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].find("/tracks/0/rotations/1/time: keys of \"Swing\" are out of order"),
            std::string::npos)
      << issues[0];
  EXPECT_EQ(clip.length, 1.0f);
  EXPECT_EQ(clip.rotationTimes, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  LocalPose pose = RestOf(1);
  const int16_t binding[] = {0};
  // Half way between the sorted keys at 0 s (0°) and 0.5 s (30°), hence 15°.
  engine::ClipSampler::Sample(clip, binding, 0.25f, false, pose);
  EXPECT_NEAR(PitchOf(pose.bones[0].rotation), 15.0f, 1e-3f);
}

TEST(PoseBlender, MixesEveryBoneAndOverlaysOnlyTheLayersBones) {
  LocalPose a = RestOf(2), b = RestOf(2), out = RestOf(2);
  a.bones[0].rotation = engine::math::FromEuler({0.0f, 0.0f, 0.0f});
  a.animated[0] = 1;
  b.bones[0].rotation = engine::math::FromEuler({80.0f, 0.0f, 0.0f});
  b.bones[1].position = Vector3(0.0f, 2.0f, 0.0f);
  b.animated[1] = 1;
  // A weight of 0.25 leans towards a: 0° and 80° give 20°, and heights 0 and 2 give 0.5.
  engine::PoseBlender::Mix(a, b, 0.25f, out);
  EXPECT_NEAR(PitchOf(out.bones[0].rotation), 20.0f, 1e-3f);
  EXPECT_NEAR(out.bones[1].position.y, 0.5f, 1e-6f);
  EXPECT_EQ(out.animated, (std::vector<uint8_t>{1, 1}));

  // The layer flags bone 1 only: bone 0 keeps the base's value whatever the layer holds.
  LocalPose base = RestOf(2);
  base.bones[0].rotation = engine::math::FromEuler({10.0f, 0.0f, 0.0f});
  engine::PoseBlender::Overlay(base, b, 0.5f);
  EXPECT_NEAR(PitchOf(base.bones[0].rotation), 10.0f, 1e-3f);
  EXPECT_NEAR(base.bones[1].position.y, 1.0f, 1e-6f);
  EXPECT_EQ(base.animated, (std::vector<uint8_t>{0, 1}));
}
