#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "tests/support/VectorAsserts.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Moves its object along +x in every physics step.
class StepSlider final : public engine::Behaviour {
  ENGINE_COMPONENT(StepSlider)

 public:
  void FixedUpdate() override {
    transform().SetPosition(transform().Position() + Vector3(0.1f, 0.0f, 0.0f));
  }
};

// A scene with a real camera and one virtual camera that follows and looks at `a`.
struct Rig {
  engine::Scene scene;
  engine::Camera* camera = nullptr;
  engine::VirtualCamera* vcam = nullptr;
  engine::Transform* a = nullptr;
  engine::Transform* b = nullptr;

  Rig() {
    auto build = scene.Build();
    camera = &scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera->blendTime = 1.0f;
    a = &scene.CreateObject("A").transform();
    b = &scene.CreateObject("B").transform();
    b->SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    vcam = &scene.CreateObject("Rig Camera").AddComponent<engine::VirtualCamera>();
    vcam->followOffset = Vector3(0.0f, 4.0f, -8.0f);
    vcam->binding = engine::CameraBinding::World;
    vcam->SetFollow(a);
    vcam->SetLookAt(a);
  }
  Vector3 CameraPosition() const { return camera->transform().Position(); }
};

TEST(VirtualCamera, SwitchingTheFollowTargetBlendsTheCameraOver) {
  Rig rig;
  rig.scene.Frame(kFrame);
  testing_support::ExpectVec(rig.CameraPosition(), Vector3(0.0f, 4.0f, -8.0f));

  rig.vcam->SetFollow(rig.b);
  rig.vcam->SetLookAt(rig.b);
  auto& system = *rig.scene.GetSystem<engine::CameraSystem>();
  std::vector<float> xs;
  std::vector<bool> blending;
  for (int i = 0; i < 75; ++i) {  // 1.25 s
    rig.scene.Frame(kFrame);
    xs.push_back(rig.CameraPosition().x);
    blending.push_back(system.Blending());
  }
  // Eased in and out over the blend time: moving every frame, never back, never by a jump.
  for (size_t i = 1; i < 60; ++i) {
    EXPECT_GT(xs[i], xs[i - 1]) << "frame " << i;
    EXPECT_LT(xs[i] - xs[i - 1], 0.6f) << "frame " << i;
  }
  EXPECT_LT(xs[0], 0.1f) << "starts gently";
  EXPECT_NEAR(xs[29], 10.0f, 0.6f) << "half way at half time";
  EXPECT_TRUE(blending[58]);
  EXPECT_FALSE(blending[60]) << "done after the blend time";
  testing_support::ExpectVec(rig.CameraPosition(), Vector3(20.0f, 4.0f, -8.0f));
  // Aimed at the new target.
  const Vector3 forward = rig.camera->transform().Forward();
  testing_support::ExpectVec(forward, glm::normalize(Vector3(0.0f, -4.0f, 8.0f)));
}

TEST(VirtualCamera, TheHighestPriorityIsActiveAndTakingOverBlends) {
  Rig rig;
  engine::VirtualCamera* other;
  {
    auto build = rig.scene.Build();
    other = &rig.scene.CreateObject("Overhead").AddComponent<engine::VirtualCamera>();
    other->priority = 5;
    other->transform().SetPosition(Vector3(0.0f, 30.0f, 0.0f));
  }
  rig.scene.Frame(kFrame);
  auto& system = *rig.scene.GetSystem<engine::CameraSystem>();
  EXPECT_EQ(system.Active(), rig.vcam);
  other->priority = 20;
  rig.scene.Frame(kFrame);
  EXPECT_EQ(system.Active(), other);
  EXPECT_TRUE(system.Blending());
  EXPECT_LT(rig.CameraPosition().y, 5.0f);
  rig.scene.Simulate(1.1f, kFrame);
  testing_support::ExpectVec(rig.CameraPosition(), Vector3(0.0f, 30.0f, 0.0f));
  other->gameObject().SetActive(false);
  rig.scene.Simulate(1.1f, kFrame);
  EXPECT_EQ(system.Active(), rig.vcam) << "back to the rig when the other goes";
  testing_support::ExpectVec(rig.CameraPosition(), Vector3(0.0f, 4.0f, -8.0f));
}

// Both offsets turn with their target as the binding says: the camera stays behind a
// runner that turns, and looks ahead of it.
TEST(VirtualCamera, TheOffsetsTurnWithTheTargetByItsBinding) {
  struct Case {
    engine::CameraBinding binding;
    Vector3 expected;
  };
  // The target faces +x (yaw 90) and is pitched 30° nose-down.
  const Case cases[] = {
      {engine::CameraBinding::World, Vector3(0.0f, 4.0f, -8.0f)},
      {engine::CameraBinding::TargetHeading, Vector3(-8.0f, 4.0f, 0.0f)},
      {engine::CameraBinding::Target, Vector3(-4.9282f, 7.4641f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.binding));
    Rig rig;
    rig.a->SetEulerAngles(Vector3(30.0f, 90.0f, 0.0f));
    rig.vcam->binding = c.binding;
    rig.vcam->lookAtOffset = Vector3(0.0f, 0.0f, 4.0f);
    rig.scene.Frame(kFrame);
    testing_support::ExpectVec(rig.CameraPosition(), c.expected);
    // The look-at point is 4 m ahead of the target as the same binding turns it.
    const Vector3 ahead = c.binding == engine::CameraBinding::World ? Vector3(0.0f, 0.0f, 4.0f)
                          : c.binding == engine::CameraBinding::TargetHeading
                              ? Vector3(4.0f, 0.0f, 0.0f)
                              : rig.a->Rotation() * Vector3(0.0f, 0.0f, 4.0f);
    testing_support::ExpectVec(rig.camera->transform().Forward(), glm::normalize(ahead - c.expected));
  }
}

// Damping eases toward a moving target instead of sticking to it, and catches up when it stops.
TEST(VirtualCamera, DampingTrailsAMovingTargetAndCatchesUp) {
  Rig rig;
  rig.vcam->followDamping = 0.3f;
  rig.scene.Frame(kFrame);
  for (int i = 0; i < 60; ++i) {
    rig.a->SetPosition(rig.a->Position() + Vector3(0.1f, 0.0f, 0.0f));
    rig.scene.Frame(kFrame);
  }
  const float lag = rig.a->Position().x - rig.CameraPosition().x;
  EXPECT_GT(lag, 1.0f);
  EXPECT_LT(lag, 3.0f);
  rig.scene.Simulate(3.0f, kFrame);
  EXPECT_NEAR(rig.CameraPosition().x, rig.a->Position().x, 0.01f);
}

// With the renderer's interpolator in the scene, a target moved in physics steps is
// followed where it is drawn: the camera moves evenly at 60 Hz although the target moves
// in 50 Hz steps.
TEST(VirtualCamera, FollowsASteppedTargetWithoutJudder) {
  Rig rig;
  engine::PoseInterpolator::Of(rig.scene);
  rig.a->gameObject().AddComponent<StepSlider>();
  rig.scene.Simulate(0.2f, kFrame);
  std::vector<float> xs;
  for (int i = 0; i < 30; ++i) {
    rig.scene.Frame(kFrame);
    xs.push_back(rig.camera->View().position.x);
  }
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 5.0f * kFrame, 0.01f) << "frame " << i;
}

}  // namespace
