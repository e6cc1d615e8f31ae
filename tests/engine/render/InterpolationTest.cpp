#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace {

using engine::PoseInterpolator;
using engine::Vector3;

constexpr float kDisplayFrame = 1.0f / 60.0f;

// Moves its object along +x at a steady speed, in FixedUpdate or in Update.
class Slider final : public engine::Behaviour {
  ENGINE_COMPONENT(Slider)

 public:
  bool inSteps = true;
  float speed = 5.0f;  // metres per second
  void FixedUpdate() override {
    if (inSteps) Move(scene().time().fixedDeltaTime);
  }
  void Update() override {
    if (!inSteps) Move(scene().time().deltaTime);
  }

 private:
  void Move(float dt) {
    transform().SetPosition(transform().Position() + Vector3(speed * dt, 0.0f, 0.0f));
  }
};

float DrawnX(PoseInterpolator& poses, PoseInterpolator::Handle handle) {
  return poses.DrawnMatrix(handle)[3][0];
}

// The x each of `frames` display frames draws `handle` at, and the x the logic had then.
struct FrameTrace {
  std::vector<float> drawn, real;
};
FrameTrace RunFrames(engine::Scene& scene, PoseInterpolator& poses, PoseInterpolator::Handle handle,
              const engine::Transform& transform, int frames) {
  FrameTrace run;
  for (int i = 0; i < frames; ++i) {
    scene.Frame(kDisplayFrame);
    run.drawn.push_back(DrawnX(poses, handle));
    run.real.push_back(transform.Position().x);
  }
  return run;
}

void ExpectEvenSteps(const std::vector<float>& xs, float step) {
  for (size_t i = 1; i < xs.size(); ++i) {
    EXPECT_NEAR(xs[i] - xs[i - 1], step, 0.02f * step) << "frame " << i;
  }
}

// Stepped at 50 Hz and drawn at 60 Hz, a body moves the same distance every frame, even
// though the logic moves it zero, one or two steps a frame.
TEST(Interpolation, ABodySteppedAt50HzMovesEvenlyAt60Hz) {
  engine::Scene scene;
  PoseInterpolator& poses = PoseInterpolator::Of(scene);
  engine::GameObject* object;
  {
    auto build = scene.Build();
    object = &scene.CreateObject("Ball");
    object->AddComponent<engine::BoxCollider>();
    auto& body = object->AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    body.SetVelocity(Vector3(6.0f, 0.0f, 0.0f));
  }
  const auto handle = poses.Track(object->transform());
  scene.Simulate(0.1f, kDisplayFrame);  // past the first steps

  const FrameTrace run = RunFrames(scene, poses, handle, object->transform(), 30);
  ExpectEvenSteps(run.drawn, 6.0f * kDisplayFrame);
  bool uneven = false;
  for (size_t i = 2; i < run.real.size(); ++i) {
    uneven |= std::abs((run.real[i] - run.real[i - 1]) - (run.real[i - 1] - run.real[i - 2])) > 0.05f;
  }
  EXPECT_TRUE(uneven) << "the logic's own positions jump by whole steps";
  for (size_t i = 0; i < run.drawn.size(); ++i) {
    EXPECT_LE(run.drawn[i], run.real[i] + 1e-4f) << "never ahead of the logic";
    EXPECT_GE(run.drawn[i], run.real[i] - 6.0f * 0.02f - 1e-4f) << "at most one step behind";
  }
}

// The same for an object a behaviour moves in FixedUpdate (a camera rig, the runner); one
// moved in Update is drawn exactly where it is. Either way every frame reports the drawn
// matrix as changed, which is what the renderer uploads by; so does a child of an object
// that a tween or an Update moves (the ambulance's wheels and body as it slides in).
TEST(Interpolation, OnlyWhatMovesInStepsIsDrawnBetweenSteps) {
  for (bool inSteps : {true, false}) {
    for (bool child : {false, true}) {
      SCOPED_TRACE(std::string(inSteps ? "moved in FixedUpdate" : "moved in Update") +
                   (child ? ", its child drawn" : ""));
      engine::Scene scene;
      PoseInterpolator& poses = PoseInterpolator::Of(scene);
      engine::GameObject& object = scene.CreateObject("Rig");
      object.AddComponent<Slider>().inSteps = inSteps;
      engine::GameObject& part = scene.CreateObject("Part", &object.transform());
      const engine::Transform& drawn = child ? part.transform() : object.transform();
      const auto handle = poses.Track(drawn);
      scene.Simulate(0.1f, kDisplayFrame);
      poses.DrawnMatrix(handle);
      FrameTrace run;
      std::vector<bool> changed;
      for (int i = 0; i < 30; ++i) {
        scene.Frame(kDisplayFrame);
        bool c = false;
        run.drawn.push_back(poses.DrawnMatrix(handle, &c)[3][0]);
        run.real.push_back(drawn.Position().x);
        changed.push_back(c);
      }
      ExpectEvenSteps(run.drawn, 5.0f * kDisplayFrame);
      if (!inSteps) {
        EXPECT_EQ(run.drawn, run.real);
      }
      EXPECT_EQ(changed, std::vector<bool>(30, true));
    }
  }
}

// An object placed after it was tracked but before the next step (made and put in place on
// a level's first frame) starts where it was put, instead of sliding there from where it
// was made; its matrix keeps its scale.
TEST(Interpolation, APlacedObjectDoesNotSlideFromWhereItWasMade) {
  engine::Scene scene;
  PoseInterpolator& poses = PoseInterpolator::Of(scene);
  engine::GameObject& object = scene.CreateObject("Crate");
  object.transform().SetLocalScale(Vector3(2.0f, 3.0f, 4.0f));
  const auto handle = poses.Track(object.transform());
  object.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
  for (int i = 0; i < 3; ++i) {
    scene.Frame(engine::Time::kFixedDeltaTime);  // a step in every frame
    EXPECT_FLOAT_EQ(DrawnX(poses, handle), 10.0f) << "frame " << i;
  }
  const engine::Matrix4& m = poses.DrawnMatrix(handle);
  EXPECT_FLOAT_EQ(glm::length(Vector3(m[1])), 3.0f);
}

// The same, when it was drawn once where it was made (a scene reloaded at the end of a
// frame is drawn in that frame, and lays its level in the next): the next draw reports the
// change, since the renderer sends only the matrices that changed and would keep showing it
// where it was made.
TEST(Interpolation, AnObjectDrawnWhereItWasMadeThenPlacedIsReportedMoved) {
  engine::Scene scene;
  PoseInterpolator& poses = PoseInterpolator::Of(scene);
  engine::GameObject& object = scene.CreateObject("Finish Arch");
  const auto handle = poses.Track(object.transform());
  bool changed = false;
  EXPECT_FLOAT_EQ(poses.DrawnMatrix(handle, &changed)[3][0], 0.0f);
  EXPECT_TRUE(changed) << "a first draw";
  object.transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
  for (int i = 0; i < 3; ++i) {
    scene.Frame(engine::Time::kFixedDeltaTime);
    EXPECT_FLOAT_EQ(poses.DrawnMatrix(handle, &changed)[3][0], 10.0f) << "frame " << i;
    EXPECT_EQ(changed, i == 0) << "frame " << i;
  }
}

// A camera target asked for by pose is tracked while asked for, and drawn between steps.
TEST(Interpolation, DrawnPoseFollowsATargetMovedInSteps) {
  engine::Scene scene;
  PoseInterpolator& poses = PoseInterpolator::Of(scene);
  engine::GameObject& object = scene.CreateObject("Target");
  object.AddComponent<Slider>();
  std::vector<float> xs;
  for (int i = 0; i < 20; ++i) {
    scene.Frame(kDisplayFrame);
    xs.push_back(poses.DrawnPose(object.transform()).position.x);
  }
  xs.erase(xs.begin(), xs.begin() + 4);
  ExpectEvenSteps(xs, 5.0f * kDisplayFrame);
  EXPECT_EQ(poses.TrackedCount(), 1u);
  scene.Frame(kDisplayFrame);
  scene.Frame(kDisplayFrame);
  EXPECT_EQ(poses.TrackedCount(), 0u) << "no longer asked for, no longer tracked";
}

}  // namespace
