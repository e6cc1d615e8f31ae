/*
 * Loads the built character content into a live scene and checks that its humanoid, clips and
 * controllers fit together. The Humanoid fixture instantiates the template once per test and
 * exposes its animator and rig, which stay null if the template is missing, so tests assert on
 * them before use. One test matches clip tracks to bones, one measures every clip's height above
 * the ground, and one drives the controllers through the parameters and states that characters
 * rely on. Controllers are picked by their position in the content, so reordering them there
 * breaks these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/AnimationChecks.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/AnimationWorld.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/BuiltContent.h"

using engine::Animator;
using engine::AnimatorController;
using engine::Transform;
using engine::Vector3;
using testing_support::BuiltContent;

namespace {

// The humanoid of the default content (its bones and the boxes drawn on them), copied into
// the live scene.
struct Humanoid {
  BuiltContent content{{BuiltContent::File("characters.json")}, [](engine::ContentRegistry& r) {
                         engine::RegisterAnimationTypes(r);
                         engine::RegisterRenderTypes(r);
                       }};
  engine::GameObject* object = nullptr;
  Animator* animator = nullptr;
  engine::Rig* rig = nullptr;

  // Fatal gtest assertions cannot be used in a constructor, so failures are recorded without
  // stopping and the early return leaves the pointers null.
  Humanoid() {
    EXPECT_TRUE(content.problems.empty()) << BuiltContent::Text(content.problems);
    engine::GameObject* humanoid = content.Template("Humanoid");
    if (!humanoid) {
      ADD_FAILURE() << "no Humanoid template";
      return;
    }
    {
      // The build object lives just for this block, so it is gone before the animator and rig are
      // looked up.
      auto build = content.scene->Build();
      object = &content.scene->Instantiate(*humanoid);
    }
    animator = object->GetComponent<Animator>();
    rig = object->GetComponent<engine::Rig>();
  }

  // The controllers in the order content lists them.
  std::vector<AnimatorController*> Controllers() const {
    // Stays empty when the holder template is missing; the tests that index the list assert its
    // size first.
    std::vector<AnimatorController*> found;
    if (engine::GameObject* holder = content.Template("Humanoid Controllers")) holder->GetComponents(found);
    return found;
  }
  std::vector<engine::AnimationClip*> Clips() const {
    std::vector<engine::AnimationClip*> found;
    if (engine::GameObject* holder = content.Template("Humanoid Clips")) holder->GetComponents(found);
    return found;
  }

  // The lowest point of the body now: joints, the top of the head, hands, heels and toes.
  float Lowest() const {
    // Starts far above any real point, so the first joint replaces it.
    float lowest = 1e9f;
    for (int b = 0; b < rig->BoneCount(); ++b) {
      const Transform* bone = rig->Bone(b);
      const std::string& name = bone->gameObject().Name();
      // The bone's own origin is its joint. The offsets added below are in the bone's local space,
      // so they turn with the limb: a raised foot lifts its heel and toe points too.
      std::vector<Vector3> points = {Vector3(0.0f)};
      if (name == "Head") points.push_back(Vector3(0.0f, 0.24f, 0.0f));
      if (name.ends_with("LowerArm")) points.push_back(Vector3(0.0f, -0.29f, 0.0f));
      if (name.ends_with("LowerLeg")) {
        points.push_back(Vector3(0.0f, -0.49f, -0.06f));
        points.push_back(Vector3(0.0f, -0.49f, 0.14f));
      }
      for (const Vector3& p : points) lowest = std::min(lowest, bone->TransformPoint(p).y);
    }
    return lowest;
  }
};

}  // namespace

TEST(HumanoidContent, LoadsCleanAndPassesTheChecks) {
  Humanoid h;
  const engine::ContentProblems problems = engine::AnimationChecks::Run(*h.content.scene, h.content.origins);
  EXPECT_TRUE(problems.empty()) << BuiltContent::Text(problems);
  ASSERT_TRUE(h.rig && h.animator);
  std::vector<std::string> bones;
  for (int b = 0; b < h.rig->BoneCount(); ++b) bones.push_back(h.rig->Bone(b)->gameObject().Name());
  EXPECT_EQ(bones, (std::vector<std::string>{
                       "Hips", "Spine", "Chest", "Head", "LeftUpperArm", "LeftLowerArm",
                       "RightUpperArm", "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg",
                       "RightUpperLeg", "RightLowerLeg"}));
  // Every clip of every controller poses the humanoid's bones and nothing else.
  for (AnimatorController* controller : h.Controllers()) {
    for (const auto& clip : controller->Data().clips) {
      for (const auto& track : clip->Data().tracks) {
        // FindBone gives a negative index for an unknown name, so this catches a track that would
        // move nothing on this rig.
        EXPECT_GE(h.rig->FindBone(track.bone), 0) << track.bone;
      }
    }
  }
}

TEST(HumanoidContent, ClipsKeepTheBodyAboveTheGroundAndOnItButInTheAir) {
  Humanoid h;
  ASSERT_TRUE(h.rig);
  const std::vector<AnimatorController*> controllers = h.Controllers();
  ASSERT_EQ(controllers.size(), 5u);
  // The flying pose is the one clip meant for the air (on the casualty's layer "Fly").
  const engine::AnimationClip* flying = controllers[1]->layers[3].states[0].clip.Get();
  ASSERT_TRUE(flying);
  for (engine::AnimationClip* clip : h.Clips()) {
    SCOPED_TRACE(h.content.origins.Find(*clip)->path);
    // A controller with one layer and one state plays the clip alone, so no transition or other
    // layer can alter the measured pose.
    AnimatorController single;
    engine::AnimatorState state;
    state.name = "Clip";
    state.clip = clip;
    single.layers.push_back({});
    single.layers[0].states = {state};
    h.animator->controller = &single;
    float lowest = 1e9f;
    // Takes 41 samples from 0 to 1 inclusive; i = 20 gives a normalized time of 0.5. A step of
    // zero seconds poses the body at that time without moving past it.
    for (int i = 0; i <= 40; ++i) {
      h.animator->Play("Clip", 0, static_cast<float>(i) / 40.0f);
      h.animator->Step(0.0f);
      const float now = h.Lowest();
      // Half a limb's thickness: the primitives' boxes may touch, not sink.
      EXPECT_GE(now, -0.04f) << "at " << i / 40.0f;
      lowest = std::min(lowest, now);
    }
    // The flying clip is excused from touching the ground only; the check against sinking above
    // still covers it.
    if (clip != flying) {
      EXPECT_LE(lowest, 0.06f) << "never touches the ground";
    }
  }
}

TEST(HumanoidContent, ControllersHoldWhatTheCharactersAskOfThem) {
  Humanoid h;
  ASSERT_TRUE(h.animator);
  const std::vector<AnimatorController*> controllers = h.Controllers();
  ASSERT_EQ(controllers.size(), 5u);
  Animator& a = *h.animator;
  engine::Scene& scene = *h.content.scene;
  // Runs 0.02 s frames until the condition holds or the time is used up, so 1 s allows about 50
  // frames. The final call to done lets a condition met in the last frame count.
  auto until = [&](auto&& done, float seconds) {
    for (float t = 0.0f; t < seconds && !done(); t += 0.02f) scene.Frame(0.02f);
    return done();
  };
  // Copies layer and state into the returned check, because these parameters are gone by the time
  // until calls it. Requiring no transition means that the layer has settled in the state, not
  // just begun to enter it.
  auto layerIn = [&](int layer, const char* state) {
    return [&a, layer, state] { return a.CurrentStateInfo(layer).IsName(state) && !a.IsInTransition(layer); };
  };

  {
    SCOPED_TRACE("runner: the float Idle and a layer 1 to show");
    a.controller = controllers[0];
    ASSERT_GE(a.LayerCount(), 2);
    a.SetLayerWeight(1, 1.0f);
    a.SetFloat(Animator::StringToHash("Idle"), 1.0f / 7.0f * 0.5f);
    scene.Frame(0.02f);
    EXPECT_TRUE(a.CurrentStateInfo(0).loop);
  }
  for (int casualty : {1, 2}) {
    SCOPED_TRACE("casualty: five layers, the injured state, the stand-ups and back");
    a.controller = controllers[static_cast<size_t>(casualty)];
    ASSERT_GE(a.LayerCount(), 5);
    a.SetLayerWeight(4, 1.0f);
    a.SetFloat("Idle", 1.0f);
    // Starts part way in, and the checks below run without a frame between, so Play must take
    // effect at once and keep 0.37 exactly.
    a.Play("Injured State", 4, 0.37f);
    EXPECT_TRUE(a.CurrentStateInfo(4).IsName("Injured State"));
    EXPECT_TRUE(a.CurrentStateInfo(4).loop);
    EXPECT_EQ(a.CurrentStateInfo(4).normalizedTime, 0.37f);
    EXPECT_TRUE(a.HasState(3, a.CurrentStateInfo(3).nameHash)) << "layer 3 holds the flying pose";
    for (const char* standUp : {"StandUpUp", "StandUpDown"}) {
      SCOPED_TRACE(standUp);
      a.SetTrigger(Animator::StringToHash(standUp));
      ASSERT_TRUE(until(layerIn(0, standUp), 1.0f));
      EXPECT_FALSE(a.CurrentStateInfo(0).loop);
      // The state does not loop, so reaching 1 means that it has played to its end.
      EXPECT_TRUE(until([&] { return a.CurrentStateInfo(0).normalizedTime >= 1.0f; }, 3.0f))
          << "a stand-up plays out, so that its watcher completes";
      a.SetTrigger("Reset");
      // A stand-up trigger still set could start the stand-up again instead of letting the layer
      // settle in Locomotion.
      a.ResetTrigger(standUp);
      EXPECT_TRUE(until(layerIn(0, "Locomotion"), 1.0f));
    }
  }
  {
    SCOPED_TRACE("chaser: the strike, its mark half way, victory and back to running");
    a.controller = controllers[3];
    std::vector<float> strikes;
    const int key = a.SubscribeEvents([&](const engine::AnimationEvent& e) {
      if (e.name == "Strike") strikes.push_back(e.normalizedTime);
    });
    // No frame runs between these calls, so the frames below see the last value, 1.
    for (float idle : {-1.0f, 0.0f, 1.0f}) a.SetFloat("Idle", idle);
    a.SetTrigger(Animator::StringToHash("Attack"));
    ASSERT_TRUE(until(layerIn(0, "Attack"), 1.0f));
    EXPECT_TRUE(until([&] { return a.CurrentStateInfo(0).normalizedTime >= 1.0f; }, 3.0f));
    // Comparing the whole list also proves that the strike fired once, since the attack has played
    // to its end by now.
    EXPECT_EQ(strikes, std::vector<float>{0.5f});
    a.SetTrigger("Victory");
    ASSERT_TRUE(until(layerIn(0, "Victory"), 1.0f));
    EXPECT_TRUE(a.CurrentStateInfo(0).loop);
    a.SetTrigger("Reset");
    EXPECT_TRUE(until(layerIn(0, "Locomotion"), 1.0f));
    // Ends the subscription while strikes, which the callback captures by reference, still exists.
    a.UnsubscribeEvents(key);
  }
  {
    SCOPED_TRACE("skeleton: the float Idle and the state Idle");
    a.controller = controllers[4];
    a.SetFloat("Idle", 0.7f);
    // The parameter and the state share a name, so setting one must not get in the way of playing
    // the other.
    a.Play(Animator::StringToHash("Idle"), 0, 0.8f);
    EXPECT_TRUE(a.CurrentStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.CurrentStateInfo(0).loop);
  }
}
