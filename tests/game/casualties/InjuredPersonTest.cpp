#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "game/casualties/InjuredBody.h"
#include "game/casualties/InjuredPerson.h"
#include "game/casualties/RagdollToggle.h"
#include "game/casualties/Skeleton.h"
#include "game/common/AnimatorExtend.h"
#include "tests/game/casualties/CasualtyFixture.h"
#include "tests/support/VectorAsserts.h"

using casualty_test::Casualty;
using casualty_test::CasualtyScene;
using engine::Vector3;
using testing_support::ExpectVec;

namespace {

float InjuredPhase(const Casualty& c) { return c.animator->CurrentStateInfo(InjuredPerson::kInjuredLayer).normalizedTime; }

// The first draw of the level's generator re-seeded with `seed`, as the casualties make it.
float FirstDraw(int32_t seed) {
  engine::SeededRandom r(seed);
  return static_cast<float>(r.NextDouble());
}

}  // namespace

// Each kind sets the casualty up: its ground velocity, its blend, which way a sitter faces,
// which clip its injured state shows (sitting or walking; a car's is left as it was), and
// the injured loop started from a phase drawn from the level's generator 0.1 s later.
TEST(InjuredPerson, EachKindSetsTheCasualtyUp) {
  struct Case {
    const char* name;
    InjuredType from;  // the kind it had
    InjuredType to;    // what ChangeType is given
    InjuredType kind;  // the kind it has then
    Vector3 velocity;
    bool faces;         // its own rotation is reset to face +z
    bool injuredPlay;   // the injured loop is played from a drawn phase
    float sitting;      // the injured state's clip: 1 sitting, 0 walking, from 0.5
  };
  const std::vector<Case> cases = {
      {"walking", InjuredType::None, InjuredType::Walking, InjuredType::Walking, {0, 0, 0.8f}, false, true, 0.0f},
      {"car", InjuredType::None, InjuredType::Car, InjuredType::Car, {0, 0, 0}, false, false, 0.5f},
      {"stomachache", InjuredType::None, InjuredType::Stomachache, InjuredType::Stomachache, {0, 0, 0}, true, true,
       1.0f},
      {"None keeps a walker walking at the new speed", InjuredType::Walking, InjuredType::None,
       InjuredType::Walking, {0, 0, 0.8f}, false, true, 0.0f},
      {"None on a sitter faces it along the track again", InjuredType::Stomachache, InjuredType::None,
       InjuredType::Stomachache, {0, 0, 0}, true, true, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CasualtyScene s;
    s.level->Rand = engine::SeededRandom(77);
    Casualty c = s.Make({0, 0, 10}, k.from, {0, 0, 3});
    c.person->transform().SetLocalRotation(engine::math::FromEuler({0, 90, 0}));
    c.animator->SetFloat(InjuredPerson::Idle, 0.5f);
    c.animator->SetFloat(InjuredPerson::Sitting, 0.5f);
    c.person->ChangeType(k.to, 0.8f);
    EXPECT_EQ(c.animator->GetFloat(InjuredPerson::Sitting), k.sitting);
    EXPECT_EQ(c.person->type, k.kind);
    ExpectVec(c.person->MoveVelocity, k.velocity);
    ExpectVec(c.person->moveVelocity, k.velocity);
    const float yaw = engine::math::ToEuler(c.person->transform().Rotation()).y;
    EXPECT_NEAR(yaw, k.faces ? 0.0f : 90.0f, 1e-3f);
    s.Frames(1);
    EXPECT_EQ(c.animator->GetLayerWeight(InjuredPerson::kInjuredLayer), 1.0f) << "the injured pose shows";
    EXPECT_EQ(c.animator->GetLayerWeight(InjuredPerson::kFlyLayer), 0.0f);
    s.For(0.12f);
    if (k.injuredPlay) {
      EXPECT_NEAR(InjuredPhase(c), FirstDraw(77), 0.03f) << "from the level generator's draw";
    } else {
      EXPECT_LT(InjuredPhase(c), 0.1f) << "the loop runs on from its start";
    }
  }
}

// Without an animator only the kind is kept.
TEST(InjuredPerson, WithoutAnAnimatorOnlyTheKindIsKept) {
  CasualtyScene s;
  Casualty c = s.Make({0, 0, 10}, InjuredType::None, {0, 0, 3});
  c.person->ani = nullptr;
  c.person->ChangeType(InjuredType::Stomachache, 0.8f);
  EXPECT_EQ(c.person->type, InjuredType::Stomachache);
  ExpectVec(c.person->MoveVelocity, {0, 0, 3});
}

// Casualties whose kind content gives them start their loops at phases of their own,
// drawn from the level's generator in the order they start.
TEST(InjuredPerson, KindsGivenByContentStartOutOfStep) {
  CasualtyScene s;
  s.level->Rand = engine::SeededRandom(5);
  std::vector<Casualty> crowd;
  for (int i = 0; i < 4; ++i) crowd.push_back(s.Make({static_cast<float>(i), 0, 10}, InjuredType::Stomachache));
  s.For(0.2f);
  engine::SeededRandom r(5);
  for (const Casualty& c : crowd) {
    EXPECT_NEAR(InjuredPhase(c), static_cast<float>(r.NextDouble()), 0.1f);
  }
}

// A casualty whose controller is on walks by its velocity each frame and blends its legs by
// twice its forward speed; once the controller is off it stays.
TEST(InjuredPerson, WalksByItsVelocityWhileItsControllerIsOn) {
  CasualtyScene s;
  Casualty c = s.Make({0, 0, 10}, InjuredType::Walking, {0, 0, 0.5f});
  s.For(1.0f);
  EXPECT_NEAR(c.person->transform().Position().z, 10.5f, 0.02f);
  EXPECT_EQ(c.animator->GetFloat(InjuredPerson::Idle), 1.0f);
  c.ctrl->SetEnabled(false);
  const Vector3 at = c.person->transform().Position();
  s.For(1.0f);
  ExpectVec(c.person->transform().Position(), at);
}

// The death test's limits are strict: a body exactly at y −10 or exactly 4 units behind the
// chaser lives, and dies the frame it is past either. A casualty tagged "Static" and one on
// the stretcher never die. Each death is one skeleton and one count, at the root's place.
TEST(InjuredPerson, DiesBelowTheTrackOrFourUnitsBehindTheChaserOnce) {
  struct Case {
    const char* name;
    Vector3 body;    // where the body is put, world space; the chaser stands at z 10
    bool dies;
    const char* tag;
    bool carried;
  };
  const std::vector<Case> cases = {
      {"exactly y −10", {0, -10, 20}, false, "Untagged", false},
      {"below y −10", {0, -10.01f, 20}, true, "Untagged", false},
      {"exactly 4 behind", {0, 1, 6}, false, "Untagged", false},
      {"past 4 behind", {0, 1, 5.99f}, true, "Untagged", false},
      {"far behind but Static", {0, -50, -100}, false, "Static", false},
      {"far behind but carried", {0, -50, -100}, false, "Untagged", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CasualtyScene s(10.0f);
    Casualty c = s.Make({3, 0, 30});
    c.root->SetTag(k.tag);
    if (k.carried) c.root->transform().SetParent(&s.runner->transform(), true);
    c.animator->SetEnabled(false);  // nothing but the test moves the body
    s.Frames(1);
    EXPECT_EQ(s.chaser->DeathCount, 0);
    c.hips->SetPosition(k.body);
    s.Frames(3);
    EXPECT_EQ(s.chaser->DeathCount, k.dies ? 1 : 0);
    EXPECT_EQ(c.root->ActiveSelf(), !k.dies);
    if (k.dies) {
      c.root->SetActive(true);  // even shown again, the death is not counted twice ...
      c.root->SetActive(false);
      s.Frames(5);
      EXPECT_EQ(s.chaser->DeathCount, 1);
    }
  }
}

// The skeleton a casualty leaves stands where its root was, on the ground.
TEST(InjuredPerson, TheSkeletonStandsWhereTheCasualtyDied) {
  CasualtyScene s(10.0f);
  // Skeletons pass through the casualties, as the content's layers have it.
  constexpr int kSkeletonLayer = 14;
  engine::LayerMatrix layers = engine::PhysicsWorld::Of(s.scene).Layers();
  layers.Set(kSkeletonLayer, CasualtyScene::kCasualtyLayer, false);
  layers.Set(kSkeletonLayer, CasualtyScene::kPuppetLayer, false);
  engine::PhysicsWorld::Of(s.scene).SetLayers(layers);
  auto& bones = s.scene.CreateTemplate("Skeleton");
  bones.SetLayer(kSkeletonLayer);
  auto& ctrl = bones.AddComponent<engine::CharacterController>();
  ctrl.SetCenter({0, 1, 0});
  bones.AddComponent<Skeleton>().characterCtrl = &ctrl;
  s.chaser->skeleton = &bones;
  s.Make({2.5f, 0.3f, 5});
  s.Frames(1);
  ASSERT_EQ(s.chaser->DeathCount, 1);
  const Skeleton* left = s.scene.FindObjectOfType<Skeleton>();
  ASSERT_NE(left, nullptr);
  ExpectVec(left->transform().Position(), {2.5f, 0, 5}, 1e-3f);
}

// Getting up: the body's pitch picks the stand-up (exactly 180 degrees: from the front),
// the controller comes on, and once the stand-up has played out "Reset" takes the
// casualty back to its normal state with the stand-up trigger cleared.
TEST(InjuredPerson, GetsUpFromItsBackOrItsFrontAsItsBodyLies) {
  struct Case {
    float pitch;
    int32_t standUp;
    const char* state;
  };
  const std::vector<Case> cases = {{270, InjuredPerson::StandUpUp, "StandUpUp"},
                                   {181, InjuredPerson::StandUpUp, "StandUpUp"},
                                   {180, InjuredPerson::StandUpDown, "StandUpDown"},
                                   {90, InjuredPerson::StandUpDown, "StandUpDown"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pitch);
    CasualtyScene s;
    Casualty c = s.Make({0, 0, 10});
    s.Frames(1);
    c.ctrl->SetEnabled(false);
    c.animator->SetLayerWeight(InjuredPerson::kInjuredLayer, 0.0f);
    c.animator->SetEnabled(false);
    c.hips->SetRotation(engine::math::FromEuler({k.pitch, 0, 0}));
    c.person->PuppetEvt();
    c.animator->SetEnabled(true);
    EXPECT_TRUE(c.ctrl->IsEnabled());
    EXPECT_EQ(c.animator->GetLayerWeight(InjuredPerson::kInjuredLayer), 1.0f);
    s.Frames(1);
    EXPECT_TRUE(c.animator->CurrentStateInfo(0).IsName(k.state) || c.animator->NextStateInfo(0).IsName(k.state));
    s.For(2.5f);
    EXPECT_TRUE(c.animator->CurrentStateInfo(0).IsName("Locomotion") ||
                c.animator->NextStateInfo(0).IsName("Locomotion"))
        << "Reset after the stand-up";
    EXPECT_FALSE(c.animator->GetTrigger(k.standUp));
    EXPECT_FALSE(c.animator->GetTrigger(InjuredPerson::Reset)) << "used up by the way back";
  }
}

// A get-up while an earlier watch is pending on the animator's object sets its trigger,
// but that call's completion is refused, so it does not set "Reset".
TEST(InjuredPerson, AGetUpWhileAWatchIsPendingSetsNoReset) {
  CasualtyScene s;
  Casualty c = s.Make({0, 0, 10});
  s.Frames(1);
  // A watch on a layer without states never ends.
  AnimatorExtend::SetTrigger(*c.animator, InjuredPerson::StandUpDown, [] {}, 1);
  engine::LogCapture log;
  c.person->PuppetEvt();
  EXPECT_TRUE(log.HasInfo("already have callback"));
  s.For(3.0f);
  EXPECT_TRUE(c.animator->CurrentStateInfo(0).IsName("StandUpDown")) << "it stays in the stand-up";
}

// A carried casualty neither gets up nor comes back from a fall.
TEST(InjuredPerson, ACarriedCasualtyIgnoresItsFallAndItsFallsEnd) {
  CasualtyScene s;
  s.runner->ShowOut();
  Casualty c = s.Make({0, 0, 10});
  s.Frames(1);
  c.root->transform().SetParent(&s.runner->transform(), true);
  c.ctrl->SetEnabled(false);
  c.animator->SetEnabled(false);
  c.person->PuppetEvt();
  c.person->Fall();
  s.For(1.0f);
  EXPECT_FALSE(c.ctrl->IsEnabled());
  EXPECT_FALSE(c.animator->IsEnabled());
}

// Off the stretcher: the first floor contact after joining takes the casualty off the
// runner's list and its root off the runner, where it is in the world; a second does
// nothing until it has joined again.
TEST(InjuredPerson, TheFloorTakesACarriedCasualtyOffTheStretcherOnce) {
  CasualtyScene s;
  s.runner->ShowOut();
  s.Frames(1);
  Casualty c = s.Make({0, 0, 10});
  s.Frames(1);
  s.runner->transform().SetPosition({1, 0, 4});
  c.root->transform().SetParent(&s.runner->transform(), true);
  const Vector3 world = c.root->transform().Position();
  c.hipsBody->SetConstraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);
  s.runner->Join(c.person);
  s.runner->Join(c.person);
  c.person->OutFloor();
  EXPECT_TRUE(c.person->Carried()) << "not joined: nothing happens";
  c.person->joinPlayer = true;
  c.person->OutFloor();
  EXPECT_FALSE(c.person->Carried());
  EXPECT_EQ(c.root->transform().Parent(), nullptr);
  ExpectVec(c.root->transform().Position(), world);
  EXPECT_FALSE(c.person->joinPlayer);
  EXPECT_FALSE(c.ctrl->IsEnabled());
  EXPECT_EQ(c.hipsBody->Constraints(), engine::RigidbodyConstraints::None);
  EXPECT_EQ(s.runner->InjuredCount(), 1) << "one entry of two leaves";
  c.person->OutFloor();
  EXPECT_EQ(s.runner->InjuredCount(), 1);
}

// The body's first solid contact with a floor layer takes the carried casualty off the
// stretcher; a floor on another layer does not.
TEST(InjuredBody, ABodyThatLandsOnTheFloorTakesItsCasualtyOffTheStretcher) {
  constexpr int kTrack = 11;
  for (const int floorLayer : {kTrack, 0}) {
    SCOPED_TRACE(floorLayer);
    CasualtyScene s;
    {
      auto build = s.scene.Build();
      auto& floor = s.scene.CreateObject("Floor");
      floor.SetLayer(floorLayer);
      floor.transform().SetPosition({0, -0.5f, 0});
      floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 40});
    }
    s.runner->ShowOut();
    Casualty c = s.Make({0, 0, 10});
    s.Frames(1);
    c.animator->SetEnabled(false);
    c.root->transform().SetParent(&s.runner->transform(), true);
    c.person->joinPlayer = true;
    auto& sensor = c.hips->gameObject().AddComponent<InjuredBody>();
    sensor.floor.bits = 1u << kTrack;
    sensor.injuredPerson = c.person;
    c.hips->SetPosition({0, 1.5f, 10});
    c.hipsBody->SetKinematic(false);
    s.For(1.0f);
    EXPECT_LT(c.hips->Position().y, 0.3f) << "it has landed";
    EXPECT_EQ(c.person->Carried(), floorLayer != kTrack);
    EXPECT_EQ(c.person->joinPlayer, floorLayer != kTrack);
  }
}

// Content may leave a ragdoll limp; when it wakes it is animated: the animator on, the
// bones kinematic without gravity and their colliders off, the outer collider on. Limp
// turns all of that round, and the bones fall.
TEST(RagdollToggle, StartsAnimatedAndGoesLimpOnRequest) {
  engine::Scene scene;
  RagdollToggle* toggle = nullptr;
  engine::Animator* animator = nullptr;
  engine::BoxCollider* outer = nullptr;
  std::vector<engine::Rigidbody*> bones;
  engine::Rigidbody* hidden = nullptr;
  scene.Load([&](engine::Scene& s) {
    auto& floor = s.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
    auto& doll = s.CreateObject("Doll");
    doll.transform().SetPosition({0, 2, 0});
    outer = &doll.AddComponent<engine::BoxCollider>();
    outer->SetSize({1, 2, 1});
    animator = &doll.AddComponent<engine::Animator>();
    engine::Transform* parent = &doll.transform();
    for (const char* name : {"Hips", "Chest", "Head"}) {
      auto& bone = s.CreateObject(name, parent);
      bone.transform().SetLocalPosition({0, 0.4f, 0});
      bone.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
      bones.push_back(&bone.AddComponent<engine::Rigidbody>());
      parent = &bone.transform();
    }
    auto& off = s.CreateObject("Spare", &doll.transform());
    off.SetActive(false);
    hidden = &off.AddComponent<engine::Rigidbody>();
    toggle = &doll.AddComponent<RagdollToggle>();
    toggle->toggle = true;
  });
  ASSERT_EQ(toggle->rigs.size(), 3u) << "the bodies of the active bones, in hierarchy order";
  for (size_t i = 0; i < bones.size(); ++i) EXPECT_EQ(toggle->rigs[i].Get(), bones[i]);
  EXPECT_FALSE(hidden->IsKinematic()) << "an inactive bone is left alone";
  const auto expectLimp = [&](bool limp) {
    EXPECT_EQ(toggle->Toggle(), limp);
    EXPECT_EQ(animator->IsEnabled(), !limp);
    EXPECT_EQ(outer->IsEnabled(), !limp);
    for (size_t i = 0; i < bones.size(); ++i) {
      EXPECT_EQ(bones[i]->IsKinematic(), !limp);
      EXPECT_EQ(bones[i]->UseGravity(), limp);
      EXPECT_EQ(toggle->colliders[i]->IsEnabled(), limp);
    }
  };
  expectLimp(false);
  const float headHeight = bones[2]->transform().Position().y;
  for (int i = 0; i < 25; ++i) scene.Frame(0.02f);
  EXPECT_NEAR(bones[2]->transform().Position().y, headHeight, 1e-4f) << "animated, nothing falls";
  toggle->SetToggle(true);
  expectLimp(true);
  for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
  EXPECT_LT(bones[2]->transform().Position().y, headHeight - 1.0f) << "limp, the bones fall";
}
