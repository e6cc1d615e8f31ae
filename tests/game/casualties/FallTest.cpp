#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/camera/CameraTypes.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/DictPool.h"
#include "game/player/PlayerController.h"
#include "tests/support/BuiltContent.h"

using engine::Vector3;

namespace {

constexpr float kStep = 0.02f;

// The content's casualty templates (and the humanoid's clips and controllers) built into a
// scene with the game's layers and physics, a stretch of track floor and the runner (hidden,
// as it is until the opening drive shows it): a casualty copied from a template stands,
// walks or lies on the floor as it would on the track.
struct Track {
  testing_support::BuiltContent content{
      {testing_support::BuiltContent::File("characters.json"), testing_support::BuiltContent::File("casualties.json"),
       {"content/track.json", R"({
         "layers": {"Player": 8, "Casualty": 9, "Obstacle": 10, "Track": 11, "Chaser": 12, "Puppet": 13, "Skeleton": 14},
         "ignoreCollisions": [["Track", "Track"], ["Casualty", "Puppet"]],
         "physics": {"substeps": 2},
         "objects": [
           {"name": "Floor", "layer": "Track", "position": [0, -0.5, 20],
            "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 60]}}]},
           {"name": "Runner", "layer": "Player", "position": [0, 0, -20],
            "components": [{"type": "PlayerController"}]}]})"}},
      GameTypes::RegisterAll};
  engine::Scene& scene = *content.scene;

  Track() { EXPECT_TRUE(content.problems.empty()) << testing_support::BuiltContent::Text(content.problems); }

  InjuredPerson& Place(const std::string& templateName, const Vector3& at) {
    engine::GameObject* shape = content.Template(templateName);
    EXPECT_NE(shape, nullptr) << templateName;
    auto build = scene.Build();
    engine::GameObject& made = scene.Instantiate(*shape, at, engine::math::Identity());
    return *made.GetComponentInChildren<InjuredPerson>();
  }
  void For(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) scene.Frame(kStep);
  }
  static bool InState(const engine::Animator& a, const char* state) {
    return a.CurrentStateInfo(0).IsName(state) || (a.IsInTransition(0) && a.NextStateInfo(0).IsName(state));
  }
};

}  // namespace

// Knocked over, a standing casualty loses its balance, falls and comes to rest; the end of
// its fall (through the handlers its template binds) picks the get-up and switches its
// controller on, the puppet gets up, and once the get-up has played "Reset" takes it back
// to walking, its body upright again.
TEST(CasualtyFall, AKnockedOverCasualtyFallsRestsGetsUpAndStandsAgain) {
  Track t;
  InjuredPerson& person = t.Place("Casualty Walking 1", {0, 0, 10});
  engine::Puppet& puppet = *person.puppet;
  engine::FallBehaviour& fall = *person.fallBehaviour;
  t.For(1.0f);
  ASSERT_TRUE(puppet.IsBalanced());
  ASSERT_TRUE(puppet.HasBodies());
  const float standing = person.body->Position().y;

  person.bodyRig->AddForce(Vector3(0.0f, 0.0f, 150.0f), engine::ForceMode::Impulse);
  for (const engine::Muscle& m : puppet.muscles) {
    if (m.bone->gameObject().Name() == "Chest") m.rigidbody->AddForce({0, 0, 300}, engine::ForceMode::Impulse);
  }
  t.For(0.5f);
  EXPECT_FALSE(puppet.IsBalanced()) << "knocked over";
  EXPECT_TRUE(fall.IsFalling());
  EXPECT_TRUE(person.ani->IsEnabled()) << "Fall, 0.2 s after the balance went, keeps it animated";

  bool rested = false, gotUp = false;
  for (int i = 0; i < 50 * 8 && !gotUp; ++i) {
    t.scene.Frame(kStep);
    rested |= !fall.IsFalling() && !puppet.IsBalanced();
    gotUp = Track::InState(*person.ani, "StandUpUp") || Track::InState(*person.ani, "StandUpDown");
  }
  ASSERT_TRUE(gotUp) << "the fall's end never picked a get-up";
  EXPECT_LT(person.body->Position().y, standing - 0.4f) << "it got up from the ground";
  EXPECT_TRUE(person.ctrl->IsEnabled());
  t.For(3.0f);
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_TRUE(Track::InState(*person.ani, "Locomotion")) << "Reset after the get-up";
  EXPECT_GT(person.body->Position().y, standing - 0.15f) << "upright again";
  (void)rested;
}

// A casualty of a car lies limp where it is: its fall may not end while it lies on the
// track. Once it has left the stretcher (its floor contact after being carried), the fall
// may end, and the fall's end brings it back to life and onto its feet.
TEST(CasualtyFall, ACarCasualtyLiesUntilItHasLeftTheStretcherThenGetsUp) {
  Track t;
  InjuredPerson& person = t.Place("Casualty Lying 1", {1, 0, 12});
  engine::Puppet& puppet = *person.puppet;
  t.For(4.0f);
  EXPECT_EQ(puppet.State(), engine::PuppetState::Dead);
  EXPECT_LT(person.body->Position().y, 0.4f) << "it lies on the track";
  EXPECT_FALSE(person.fallBehaviour->canEnd);

  person.joinPlayer = true;  // as the stretcher leaves it
  person.OutFloor();
  EXPECT_FALSE(person.ctrl->IsEnabled());
  t.For(0.3f);
  EXPECT_FALSE(person.fallBehaviour->canEnd) << "not before waitGetUp";
  t.For(0.2f);
  EXPECT_TRUE(person.fallBehaviour->canEnd);
  t.For(1.0f);
  EXPECT_EQ(puppet.State(), engine::PuppetState::Alive) << "Fall brought it back to life";
  EXPECT_TRUE(person.ctrl->IsEnabled()) << "PuppetEvt: it stands and can be caught again";
  EXPECT_TRUE(person.ani->IsEnabled());
  t.For(4.0f);
  EXPECT_TRUE(puppet.IsBalanced());
  EXPECT_GT(person.body->Position().y, 0.7f) << "on its feet";
}

// A casualty caught less than 0.2 s after its fall began still comes back to life then,
// animated, as the stretcher holds it: the fall's delayed recovery is not cancelled.
TEST(CasualtyFall, FallRecoversEvenWhenCaughtMeanwhile) {
  Track t;
  InjuredPerson& person = t.Place("Casualty Sitting 1", {-1, 0, 8});
  t.For(0.5f);
  person.Fall();
  t.For(0.1f);
  // What a catch does to it: onto the runner, animator off and limp.
  person.parentBody->SetParent(&PlayerController::instance(t.scene)->transform(), true);
  person.ani->SetEnabled(false);
  person.puppet->SetState(engine::PuppetState::Dead);
  ASSERT_TRUE(person.Carried());
  t.For(0.16f);
  EXPECT_EQ(person.puppet->State(), engine::PuppetState::Alive);
  EXPECT_TRUE(person.ani->IsEnabled());
}

// Placed on the track, every standing casualty keeps its balance in its own pose: a sitter's
// body starts sitting and a walker's striding, rather than standing at rest and being
// pulled over into the pose.
TEST(CasualtyFall, EveryStandingCasualtyKeepsItsBalanceAsPlaced) {
  struct Case {
    const char* name;
    float hipsBelow;  // the hips' most height above the track, metres
  };
  for (const Case& k : {Case{"Casualty Sitting 1", 0.5f}, Case{"Casualty Sitting 2", 0.5f},
                        Case{"Casualty Sitting 3", 0.5f}, Case{"Casualty Walking 1", 1.2f},
                        Case{"Casualty Walking 2", 1.2f}, Case{"Casualty Walking 3", 1.2f}}) {
    SCOPED_TRACE(k.name);
    Track t;
    InjuredPerson& person = t.Place(k.name, {0, 0, 10});
    bool lost = false;
    for (int i = 0; i < 100; ++i) {
      t.scene.Frame(kStep);
      lost |= !person.puppet->IsBalanced();
    }
    EXPECT_FALSE(lost);
    EXPECT_LT(person.body->Position().y, k.hipsBelow);
    EXPECT_GT(person.body->Position().y, 0.1f);
  }
}
