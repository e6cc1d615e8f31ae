/*
 * Exercises the animator on a three-bone character: parameters, layers, playback, transitions,
 * blends, marks, and its place in the frame. Each test first writes clips, states and transitions
 * into the shared controller, then wakes the character, advances it by frames or direct steps, and
 * reads back state infos or the pitch of a bone. Clips turn bones about x only, so one angle tells
 * how the layers, fades and blends were mixed. Problems are read from a captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationWorld.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "tests/engine/animation/AnimationFixture.h"

using animation_test::AnimatedCharacter;
using animation_test::PitchOf;
using animation_test::Swing;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;
using engine::Vector3;

namespace {

// Seconds of one simulated frame. The durations given to Simulate below are whole multiples of it,
// which lets the tests count frames.
constexpr float kStep = 0.02f;
// Degrees of slack for an angle that went through quaternions and back.
constexpr float kAngle = 1e-2f;

// Hips pitched to a fixed angle (a pose clip: one key).
std::vector<engine::BoneTrack> Pose(const std::string& bone, float degrees) {
  // With a single key the pose is the same at every time, so the expected angle does not depend on
  // how far the state has run.
  engine::BoneTrack track;
  track.bone = bone;
  track.rotations = {{0.0f, engine::math::FromEuler({degrees, 0.0f, 0.0f})}};
  return {track};
}

// A transition that tests one trigger and sets no exit time; `duration` is the cross-fade in
// seconds, and 0 switches without one.
AnimatorTransition OnTrigger(const std::string& from, const std::string& to,
                             const std::string& trigger, float duration) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = {{trigger, AnimatorConditionMode::If, 0.0f}};
  t.duration = duration;
  return t;
}

}  // namespace

// Writes by one form of address and reads by the other, which shows that name and hash reach the
// same parameter. Authored values are floats whatever the type: the Int given 2.0 reads back as 2.
TEST(Animator, ParametersAnswerByNameAndByHash) {
  AnimatedCharacter c;
  c.Parameter("Idle", AnimatorParameterType::Float, 0.5f);
  c.Parameter("Kind", AnimatorParameterType::Int, 2.0f);
  c.Parameter("Reset", AnimatorParameterType::Trigger);
  c.Layer("Base");
  Animator& a = c.Wake();

  static const int32_t kIdle = Animator::StringToHash("Idle");
  EXPECT_EQ(a.GetFloat(kIdle), 0.5f) << "starts at the authored value";
  a.SetFloat("Idle", 0.75f);
  EXPECT_EQ(a.GetFloat(kIdle), 0.75f);
  a.SetFloat(kIdle, -1.0f);
  EXPECT_EQ(a.GetFloat("Idle"), -1.0f);
  EXPECT_EQ(a.GetInteger("Kind"), 2);
  a.SetInteger(Animator::StringToHash("Kind"), 3);
  EXPECT_EQ(a.GetInteger("Kind"), 3);
  a.SetTrigger("Reset");
  EXPECT_TRUE(a.GetTrigger(Animator::StringToHash("Reset")));
  a.ResetTrigger(Animator::StringToHash("Reset"));
  EXPECT_FALSE(a.GetTrigger(Animator::StringToHash("Reset")));
}

TEST(Animator, UnknownParametersAndMismatchedTypesAreReportedOnceAndIgnored) {
  AnimatedCharacter c;
  c.Parameter("Idle", AnimatorParameterType::Float);
  c.Layer("Base");
  Animator& a = c.Wake();
  engine::LogCapture log;
  // "Speed" does not exist and "Idle" is a float, so every round repeats two mistakes. Only the
  // first round may log them; with the bad layer and the bad state below that makes the four lines
  // expected.
  for (int i = 0; i < 3; ++i) {
    a.SetFloat("Speed", 1.0f);
    a.SetTrigger("Idle");
  }
  a.SetLayerWeight(4, 1.0f);
  a.Play("Nowhere");
  // The trigger call of the wrong type has not touched the float.
  EXPECT_EQ(a.GetFloat("Idle"), 0.0f);
  ASSERT_EQ(log.ErrorLines().size(), 4u) << "once each, however often the frame asks";
  EXPECT_TRUE(log.HasError("Animator on \"Character\": its controller has no parameter \"Speed\""));
  EXPECT_TRUE(log.HasError("the parameter \"Idle\" is a float, not a trigger"));
  EXPECT_TRUE(log.HasError("it has no layer 4 (it has 1)"));
  EXPECT_TRUE(log.HasError("no layer has the state \"Nowhere\""));
}

TEST(Animator, LayersLieOverTheLayersBelowByTheirWeightOnTheirOwnBones) {
  AnimatedCharacter c;
  // The base poses Hips and Arm, the upper layer only Arm, and neither has a track for Leg, so one
  // frame shows a mixed bone, a bone from the base alone and an unposed one.
  auto& base = c.Clip({Pose("Hips", 20.0f)[0], Pose("Arm", 10.0f)[0]});
  auto& arms = c.Clip(Pose("Arm", 90.0f));
  c.Layer("Base").states = {AnimatedCharacter::State("Stand", &base)};
  c.Layer("Arms", 0.0f).states = {AnimatedCharacter::State("Wave", &arms)};
  Animator& a = c.Wake();

  struct Case {
    float weight;
    float arm;
  };
  // The arm goes from the base's 10 toward the upper layer's 90 by the weight: at 0.5 it stands at
  // 10 + 0.5 * 80 = 50.
  for (const Case& k : {Case{0.0f, 10.0f}, Case{0.5f, 50.0f}, Case{1.0f, 90.0f}}) {
    SCOPED_TRACE(k.weight);
    a.SetLayerWeight(1, k.weight);
    EXPECT_EQ(a.GetLayerWeight(1), k.weight);
    c.Frame();
    EXPECT_NEAR(PitchOf(c.arm->LocalRotation()), k.arm, kAngle);
    EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 20.0f, kAngle) << "the arm layer leaves the hips";
    EXPECT_EQ(c.leg->LocalRotation(), engine::math::Identity()) << "no layer moves the leg";
    EXPECT_EQ(c.leg->LocalPosition(), Vector3(0.1f, -0.1f, 0.0f)) << "rest position kept";
  }
}

TEST(Animator, NormalizedTimeGrowsPastOneAndTheClipLoopsOrHolds) {
  AnimatedCharacter c;
  // No length is given, so the clip is as long as its last key, 1 s, and normalized time equals
  // seconds.
  auto& swing = c.Clip({Swing("Hips", 0.0f, 90.0f, 1.0f)});
  c.Layer("Loop").states = {AnimatedCharacter::State("Run", &swing, /*loop*/ true)};
  c.Layer("Once").states = {AnimatedCharacter::State("Fall", &swing, /*loop*/ false)};
  Animator& a = c.Wake();
  // Silences the upper layer so that the hips show the looping one; the state on it keeps counting
  // time all the same, as checked below.
  a.SetLayerWeight(1, 0.0f);

  // 2.5 s of a 1 s clip give a normalized time of 2.5. The looping state shows its fraction, 0.5,
  // which is 45 of the 90 degrees.
  c.scene.Simulate(2.5f, kStep);
  const engine::AnimatorStateInfo loop = a.CurrentStateInfo(0);
  EXPECT_TRUE(loop.IsName("Run"));
  EXPECT_TRUE(loop.loop);
  EXPECT_EQ(loop.length, 1.0f);
  EXPECT_NEAR(loop.normalizedTime, 2.5f, 1e-3f);
  EXPECT_NEAR(a.CurrentStateInfo(1).normalizedTime, 2.5f, 1e-3f) << "a state that does not loop too";
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 45.0f, 0.1f) << "half way through the third loop";

  a.SetLayerWeight(1, 1.0f);
  // A frame of no length applies the new weight without moving any state on.
  c.Frame(0.0f);
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 90.0f, kAngle) << "held at its end";
}

TEST(Animator, PlaysAStateFromANormalizedTimeAtOnce) {
  AnimatedCharacter c;
  auto& stand = c.Clip(Pose("Hips", 0.0f));
  auto& swing = c.Clip({Swing("Hips", 0.0f, 80.0f, 2.0f)});
  c.Layer("Base").states = {AnimatedCharacter::State("Stand", &stand),
                            AnimatedCharacter::State("Swing", &swing)};
  c.controller.layers[0].transitions = {OnTrigger("Stand", "Swing", "Go", 1.0f)};
  c.Parameter("Go", AnimatorParameterType::Trigger);
  Animator& a = c.Wake();
  // Starts a 1 s fade first, so that Play has one to cut short.
  a.SetTrigger("Go");
  c.Frame();
  ASSERT_TRUE(a.IsInTransition(0));

  a.Play("Swing", 0, 0.75f);
  // Read before another frame has run: Play changes the state at once, and the pose follows with
  // the next step.
  EXPECT_FALSE(a.IsInTransition(0)) << "playing ends the cross-fade";
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Swing"));
  EXPECT_EQ(a.CurrentStateInfo(0).normalizedTime, 0.75f);
  c.Frame(0.0f);
  // 0.75 of the way from 0 to 80 degrees; the frame of zero seconds added nothing.
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 60.0f, kAngle);

  static const int32_t kStand = Animator::StringToHash("Stand");
  // With -1 no layer is named, and the state is found by its name alone.
  a.Play(kStand, -1, 0.5f);
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand"));
  EXPECT_EQ(a.CurrentStateInfo(0).normalizedTime, 0.5f);
}

TEST(Animator, ATriggerCrossFadesIntoItsStateAndIsUsedUp) {
  AnimatedCharacter c;
  auto& stand = c.Clip(Pose("Hips", 0.0f));
  // The pose has one key, so the length of 1 s is given by hand; it makes the state's normalized
  // time count seconds.
  auto& strike = c.Clip(Pose("Hips", 90.0f), 1.0f);
  c.Parameter("Attack", AnimatorParameterType::Trigger);
  c.Parameter("Reset", AnimatorParameterType::Trigger);
  c.Layer("Base").states = {AnimatedCharacter::State("Stand", &stand),
                            AnimatedCharacter::State("Strike", &strike, false)};
  c.controller.layers[0].transitions = {
      OnTrigger(AnimatorTransition::kAnyState, "Strike", "Attack", 0.5f),
      OnTrigger("Strike", "Stand", "Reset", 0.0f)};
  Animator& a = c.Wake();
  c.Frame();
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand"));

  a.SetTrigger("Attack");
  // This frame takes the trigger and starts the fade but adds no time to it: the 12 frames that
  // follow account for the whole 0.24 s, a share of 0.24 / 0.5 = 0.48, or 43.2 degrees.
  c.Frame();
  EXPECT_FALSE(a.GetTrigger(Animator::StringToHash("Attack")));
  ASSERT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand")) << "the state being left stays current";
  EXPECT_TRUE(a.NextStateInfo(0).IsName("Strike"));
  c.scene.Simulate(0.24f, kStep);
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 0.48f * 90.0f, 0.1f) << "0.24 s into 0.5 s";
  // 0.24 + 0.26 s complete the 0.5 s fade, and only now does Strike become the current state.
  c.scene.Simulate(0.26f, kStep);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Strike"));
  EXPECT_NEAR(a.CurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f) << "its time ran during the fade";
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 90.0f, kAngle);

  a.SetTrigger("Reset");
  c.Frame();
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand"));
  EXPECT_FALSE(a.GetTrigger(Animator::StringToHash("Reset")));
  EXPECT_EQ(PitchOf(c.hips->LocalRotation()), 0.0f) << "a fade of 0 switches at once";

  // A trigger no transition tests stays set, and takes the first way out it is given.
  a.SetTrigger("Reset");
  // The controller tests Reset only on the way out of Strike, so in Stand nothing uses it up.
  c.Frame();
  EXPECT_TRUE(a.GetTrigger(Animator::StringToHash("Reset")));
  a.SetTrigger("Attack");
  // 26 frames: the first starts the fade into Strike and the other 25 fill its 0.5 s. Strike is
  // then left again through the Reset still waiting, so the layer ends in Stand with that trigger
  // spent.
  c.scene.Simulate(0.52f, kStep);
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand"));
  EXPECT_FALSE(a.GetTrigger(Animator::StringToHash("Reset")));
}

TEST(Animator, ConditionsAndExitTimesFireTransitions) {
  AnimatedCharacter c;
  auto& stand = c.Clip(Pose("Hips", 0.0f));
  auto& getUp = c.Clip({Swing("Hips", 90.0f, 0.0f, 0.5f)});
  auto& run = c.Clip(Pose("Hips", 30.0f));
  c.Parameter("Idle", AnimatorParameterType::Float);
  c.Parameter("Kind", AnimatorParameterType::Int);
  c.Layer("Base").states = {AnimatedCharacter::State("GetUp", &getUp, false),
                            AnimatedCharacter::State("Stand", &stand),
                            AnimatedCharacter::State("Run", &run)};
  AnimatorTransition done;
  done.from = "GetUp";
  done.to = "Stand";
  done.hasExitTime = true;
  // In normalized time: 1 is the end of the clip, here 0.5 s after the start, when its last key is
  // reached.
  done.exitTime = 1.0f;
  done.duration = 0.0f;
  AnimatorTransition start;
  start.from = "Stand";
  start.to = "Run";
  // Both parameters start at 0, so neither condition holds until the test sets them, one after the
  // other.
  start.conditions = {{"Idle", AnimatorConditionMode::Greater, 0.5f},
                      {"Kind", AnimatorConditionMode::Equals, 3.0f}};
  start.duration = 0.0f;
  c.controller.layers[0].transitions = {done, start};
  Animator& a = c.Wake();

  // 24 frames bring the state to 0.48 / 0.5 = 0.96, just short of its exit; the two frames after
  // that take it past 1.
  c.scene.Simulate(0.48f, kStep);
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("GetUp"));
  c.scene.Simulate(0.04f, kStep);
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand")) << "left once its time reached 1";

  a.SetFloat("Idle", 1.0f);
  c.Frame();
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand")) << "every condition must hold";
  a.SetInteger("Kind", 3);
  c.Frame();
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Run"));
}

TEST(Animator, ABlendMixesTheTwoClipsAroundItsParameter) {
  AnimatedCharacter c;
  auto& back = c.Clip(Pose("Hips", -40.0f));
  auto& stand = c.Clip(Pose("Hips", 0.0f));
  auto& run = c.Clip(Pose("Hips", 40.0f));
  c.Parameter("Idle", AnimatorParameterType::Float);
  engine::AnimatorState locomotion;
  locomotion.name = "Locomotion";
  locomotion.loop = true;
  locomotion.blendParameter = "Idle";
  // Thresholds rise from entry to entry; the parameter is mixed between the two neighbours it
  // falls between.
  locomotion.blend = {{&back, -1.0f}, {&stand, 0.0f}, {&run, 1.0f}};
  c.Layer("Base").states = {locomotion};
  Animator& a = c.Wake();
  struct Case {
    float idle;
    float pitch;
  };
  // At -0.5 the parameter is half way between the clips at -1 and 0, giving -20 degrees; at 0.25
  // it takes a quarter of the last clip, giving 10. Beyond the ends, at -2 and 3, the outermost
  // clip is used alone.
  for (const Case& k : {Case{-2.0f, -40.0f}, Case{-0.5f, -20.0f}, Case{0.0f, 0.0f},
                        Case{0.25f, 10.0f}, Case{1.0f, 40.0f}, Case{3.0f, 40.0f}}) {
    SCOPED_TRACE(k.idle);
    a.SetFloat("Idle", k.idle);
    c.Frame();
    EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), k.pitch, kAngle);
  }
}

TEST(Animator, AMarkIsRaisedOncePerPassAlsoAcrossTheWrap) {
  AnimatedCharacter c;
  auto& swing = c.Clip({Swing("Hips", 0.0f, 90.0f, 1.0f)});
  auto state = AnimatedCharacter::State("Run", &swing, true);
  state.events = {{"Step", 0.0f}, {"Kick", 0.9f}};
  auto once = AnimatedCharacter::State("Fall", &swing, false);
  once.events = {{"Land", 0.5f}};
  c.Layer("Loop").states = {state};
  // Its weight of 0 hides this layer's pose but not its marks: Land is still heard. As the state
  // does not loop, that happens once, although its time runs on past 1.
  c.Layer("Once", 0.0f).states = {once};
  Animator& a = c.Wake();
  std::vector<std::string> heard;
  a.SubscribeEvents([&](const engine::AnimationEvent& e) {
    // Notes the time in tenths and without wrapping, so the loop can be read from it: Kick at 0.9
    // in the second loop is 1.9 and becomes "Kick@19".
    heard.push_back(std::string(e.name) + "@" + std::to_string(std::lround(e.normalizedTime * 10)));
  });

  // Steps of 0.3 s: 0 → 0.3 → … → 3.3. The wrap falls inside the steps 0.9 → 1.2 and so on.
  for (int i = 0; i < 11; ++i) c.Frame(0.3f);
  // Step at 0 is raised by the very first frame, so a mark at the start of a state is not lost.
  EXPECT_EQ(heard, (std::vector<std::string>{"Step@0", "Land@5", "Kick@9", "Step@10", "Kick@19",
                                             "Step@20", "Kick@29", "Step@30"}));

  // A step that passes whole loops (longer than a frame may be) raises each mark once per
  // loop passed, in time order.
  heard.clear();
  // The next Kick, at 5.9, lies beyond this step, and Land is not raised again.
  a.Step(2.5f);  // 3.3 → 5.8
  EXPECT_EQ(heard, (std::vector<std::string>{"Kick@39", "Step@40", "Kick@49", "Step@50"}));
}

TEST(Animator, ListenersMayDestroyTheAnimatorInTheMiddleOfItsEvents) {
  AnimatedCharacter c;
  auto& swing = c.Clip({Swing("Hips", 0.0f, 90.0f, 1.0f)});
  auto state = AnimatedCharacter::State("Run", &swing, true);
  state.events = {{"First", 0.1f}, {"Second", 0.2f}};
  c.Layer("Base").states = {state};
  // The reference dangles once the listener has destroyed the character, so the checks after the
  // frame go through the counter and the scene, not through it.
  Animator& a = c.Wake();
  int heard = 0;
  a.SubscribeEvents([&](const engine::AnimationEvent&) {
    ++heard;
    c.scene.DestroyImmediate(*c.root);
  });
  // Long enough to pass both marks, at 0.1 and 0.2, in one step; the destruction therefore falls
  // between two events of the same batch.
  c.Frame(0.5f);
  EXPECT_EQ(heard, 1) << "the second mark is not raised on a destroyed animator";
  c.Frame();
  EXPECT_EQ(engine::AnimationWorld::Of(c.scene).AnimatorCount(), 0u);
}

TEST(Animator, AListenerMaySwapTheControllerInTheMiddleOfItsEvents) {
  AnimatedCharacter c;
  auto& swing = c.Clip({Swing("Hips", 0.0f, 90.0f, 1.0f)});
  auto state = AnimatedCharacter::State("Run", &swing, true);
  // Eight marks from 0.05 to 0.4, all inside the single step of 0.5 below, so seven are still to
  // come when the first listener call swaps the controller.
  for (int i = 0; i < 8; ++i) state.events.push_back({"Mark", 0.05f * static_cast<float>(i + 1)});
  c.Layer("Base").states = {state};
  Animator& a = c.Wake();
  engine::AnimatorController other;  // one state, no marks
  other.layers.push_back({});
  other.layers[0].states = {AnimatedCharacter::State("Stand", &swing)};
  int heard = 0;
  a.SubscribeEvents([&](const engine::AnimationEvent&) {
    ++heard;
    a.controller = &other;
  });
  a.Step(0.5f);
  EXPECT_EQ(heard, 1) << "the rest were marks of the controller left";
  // The swap has taken effect by the end of the step: the animator is in the new controller's
  // state, without a call to Play.
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Stand"));
}

namespace {

// Sets the trigger in Update, as behaviours do.
class Striker final : public engine::Behaviour {
  ENGINE_COMPONENT(Striker)

 public:
  engine::Ref<Animator> animator;
  // Sets the trigger anew each frame, whether or not the last one was used.
  void Update() override { animator->SetTrigger("Attack"); }
};

}  // namespace

// One frame is enough only if the animator steps after the behaviours' updates: the trigger set in
// Update has to be taken, and the pose of 90 degrees written, before that same frame ends. The
// fade of 0 leaves no mixed pose in between.
TEST(Animator, StepsInTheFrameTailSoThatUpdatesShowInTheSameFrame) {
  AnimatedCharacter c;
  auto& stand = c.Clip(Pose("Hips", 0.0f));
  auto& strike = c.Clip(Pose("Hips", 90.0f));
  c.Parameter("Attack", AnimatorParameterType::Trigger);
  c.Layer("Base").states = {AnimatedCharacter::State("Stand", &stand),
                            AnimatedCharacter::State("Strike", &strike)};
  c.controller.layers[0].transitions = {OnTrigger("Stand", "Strike", "Attack", 0.0f)};
  Animator& a = c.Wake();
  c.root->AddComponent<Striker>().animator = &a;
  c.Frame();
  EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Strike"));
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 90.0f, kAngle);

  // Disabled, it stands still and keeps its pose.
  a.SetEnabled(false);
  // Play still changes the state while disabled, but nothing steps it: its time stays at 0 and the
  // hips keep the 90 degrees of Strike, not the 0 of Stand, through a full second of frames.
  a.Play("Stand");
  c.scene.Simulate(1.0f, kStep);
  EXPECT_EQ(a.CurrentStateInfo(0).normalizedTime, 0.0f);
  EXPECT_NEAR(PitchOf(c.hips->LocalRotation()), 90.0f, kAngle);
}
