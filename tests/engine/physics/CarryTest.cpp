#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsScene;

namespace {

// A kinematic or a plain collider beside the load under the runner, or the runner's own
// kinematic body as the load's parent.
enum class Tray { Kinematic, PlainCollider, KinematicParent };
enum class Load { FrozenCapsuleStack, FreeBox, SevenBoxStack };

// A runner object moved by code, with a tray and a load as its children, the way the
// stretcher carries its casualties: the load is carried by its parent and rests on a tray
// that the same parent carries.
struct Runner {
  PhysicsScene s;
  Transform* runner = nullptr;
  std::vector<Rigidbody*> load;
  std::vector<Vector3> settled;  // the load's local positions at rest

  Runner(Tray tray, Load kind, int substeps = 1) {
    PhysicsSettings settings = s.world.Settings();
    settings.substeps = substeps;
    s.world.SetSettings(settings);
    s.Floor();
    auto build = s.scene.Build();
    runner = &s.scene.CreateObject("Runner").transform();
    GameObject& trayObject =
        tray == Tray::KinematicParent ? runner->gameObject() : s.scene.CreateObject("Tray", runner);
    auto& trayBox = trayObject.AddComponent<BoxCollider>();
    trayBox.SetSize(Vector3(2, 0.2f, 2));
    if (tray == Tray::KinematicParent) trayBox.SetCenter(Vector3(0, 1, 0));
    else trayObject.transform().SetLocalPosition(Vector3(0, 1, 0));
    if (tray != Tray::PlainCollider) trayObject.AddComponent<Rigidbody>().SetKinematic(true);
    if (kind == Load::FreeBox) {
      auto& box = s.scene.CreateObject("Box", runner);
      box.transform().SetLocalPosition(Vector3(0.3f, 1.35f, -0.2f));
      box.AddComponent<BoxCollider>().SetSize(Vector3(0.5f));
      load.push_back(&box.AddComponent<Rigidbody>());
    } else if (kind == Load::SevenBoxStack) {
      for (int i = 0; i < 7; ++i) {
        auto& box = s.scene.CreateObject("Box" + std::to_string(i), runner);
        box.transform().SetLocalPosition(Vector3(0.02f * static_cast<float>(i % 2), 1.35f + 0.5f * static_cast<float>(i), 0));
        box.AddComponent<BoxCollider>().SetSize(Vector3(0.5f));
        load.push_back(&box.AddComponent<Rigidbody>());
      }
    } else {
      for (int i = 0; i < 3; ++i) {
        auto& casualty = s.scene.CreateObject("Casualty" + std::to_string(i), runner);
        casualty.transform().SetLocalPosition(Vector3(0.1f * static_cast<float>(i), 1.36f + 0.52f * static_cast<float>(i), 0));
        auto& capsule = casualty.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.25f);
        capsule.SetHeight(1.4f);
        capsule.SetDirection(0);  // lying across the tray
        auto& body = casualty.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
        load.push_back(&body);
      }
    }
  }

  void Settle() {
    s.Simulate(1.0f);
    for (Rigidbody* body : load) settled.push_back(body->transform().LocalPosition());
  }

  // The farthest any part of the load got from where it settled, in the runner's frame.
  float Drift() const {
    float largest = 0.0f;
    for (size_t i = 0; i < load.size(); ++i) {
      largest = std::max(largest, glm::length(load[i]->transform().LocalPosition() - settled[i]));
    }
    return largest;
  }

  // Forward at `speed` along its heading, swinging from side to side and turning with the
  // swing, for `seconds`; returns the largest drift on the way.
  float Run(float speed, float seconds) {
    float largest = 0.0f;
    const int steps = static_cast<int>(std::lround(seconds / Time::kFixedDeltaTime));
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) * Time::kFixedDeltaTime;
      const float swing = std::sin(t * 3.0f);
      runner->SetLocalRotation(math::AngleAxis(20.0f * swing, math::kUp));
      runner->SetLocalPosition(Vector3(1.5f * swing, 0, speed * t));
      s.Step();
      largest = std::max(largest, Drift());
    }
    return largest;
  }
};

}  // namespace

TEST(Carry, ALoadOnATrayThatTravelsWithItsParentIsCarriedOnce) {
  const auto name = [](Tray tray) {
    switch (tray) {
      case Tray::Kinematic: return "kinematic tray, ";
      case Tray::PlainCollider: return "plain collider tray, ";
      case Tray::KinematicParent: return "kinematic parent, ";
    }
    return "";
  };
  for (const Tray tray : {Tray::Kinematic, Tray::PlainCollider, Tray::KinematicParent}) {
    for (const Load kind : {Load::FrozenCapsuleStack, Load::FreeBox}) {
      SCOPED_TRACE(std::string(name(tray)) + (kind == Load::FreeBox ? "free box" : "stack of frozen capsules"));
      Runner r(tray, kind);
      r.Settle();
      r.Run(8.0f, 4.0f);
      EXPECT_NEAR(r.runner->Position().z, 32.0f, 1e-3f);
      for (size_t i = 0; i < r.load.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector3 local = r.load[i]->transform().LocalPosition();
        // Where it lay on the tray, as the tray left the start.
        EXPECT_NEAR(local.x, r.settled[i].x, 0.05f);
        EXPECT_NEAR(local.z, r.settled[i].z, 0.05f);
        EXPECT_NEAR(local.y, r.settled[i].y, 0.05f);
        // Its own velocity stays its own: the carrier's is not added to it.
        EXPECT_LT(glm::length(r.load[i]->Velocity()), 1.0f);
      }
    }
  }
}

TEST(Carry, ATallStackHoldsOnAKinematicTrayWithTwoSubsteps) {
  Runner one(Tray::Kinematic, Load::SevenBoxStack, 1);
  Runner two(Tray::Kinematic, Load::SevenBoxStack, 2);
  one.Settle();
  two.Settle();
  const float driftOne = one.Run(8.0f, 3.0f);
  const float driftTwo = two.Run(8.0f, 3.0f);
  EXPECT_LT(driftTwo, 0.01f);
  EXPECT_GT(driftOne, 2.0f * driftTwo);  // the setting reaches Bullet's step
}

// A load put to sleep on its tray rides with its carrier: it stays asleep and exactly where
// it lay on the tray however the carrier runs and turns, until something disturbs it: a
// push from code, a body dropped onto it, a move of its own, or layers that no longer let
// the tray hold it. The disturbed part wakes, the push takes effect, and a load the tray no
// longer holds falls.
TEST(Carry, ALoadAtRestRidesAsleepUntilSomethingDisturbsIt) {
  enum class Disturbance { None, Push, DroppedBox, OwnMove, LayersLetItThrough };
  struct Case {
    const char* what;
    Disturbance disturbance;
  };
  const Case cases[] = {
      {"nothing", Disturbance::None},
      {"a push from code on the top box", Disturbance::Push},
      {"a box dropped onto the top", Disturbance::DroppedBox},
      {"code moving the top box", Disturbance::OwnMove},
      {"layers that no longer collide", Disturbance::LayersLetItThrough},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Runner r(Tray::Kinematic, Load::SevenBoxStack, 2);
    r.Settle();
    for (Rigidbody* body : r.load) body->Sleep();
    EXPECT_LT(r.Run(8.0f, 2.0f), 1e-4f) << "it rides exactly where it lay";
    for (Rigidbody* body : r.load) EXPECT_TRUE(body->IsSleeping()) << "moving its carrier does not wake it";

    Rigidbody& top = *r.load.back();
    const Vector3 topBefore = top.transform().Position();
    switch (k.disturbance) {
      case Disturbance::None: break;
      case Disturbance::Push: top.AddForce(Vector3(0, 3, 0), ForceMode::VelocityChange); break;
      case Disturbance::DroppedBox: r.s.BodyBox("Dropped", topBefore + Vector3(0, 2, 0), Vector3(0.4f)); break;
      case Disturbance::OwnMove: top.transform().SetLocalPosition(top.transform().LocalPosition() + Vector3(0, 0.05f, 0)); break;
      case Disturbance::LayersLetItThrough: PhysicsWorld::Of(r.s.scene).IgnoreLayerCollision(0, 0); break;
    }
    r.s.Simulate(k.disturbance == Disturbance::DroppedBox ? 0.7f : 0.06f);
    if (k.disturbance == Disturbance::None) {
      for (Rigidbody* body : r.load) EXPECT_TRUE(body->IsSleeping());
      EXPECT_EQ(top.transform().Position(), topBefore);
      continue;
    }
    EXPECT_FALSE(top.IsSleeping()) << "the disturbed box wakes";
    if (k.disturbance == Disturbance::Push) {
      EXPECT_GT(top.transform().Position().y, topBefore.y + 0.1f) << "and the push moves it";
    }
    if (k.disturbance == Disturbance::LayersLetItThrough) {
      EXPECT_LT(top.transform().Position().y, topBefore.y - 0.01f) << "and it falls through what held it";
    }
  }
}
