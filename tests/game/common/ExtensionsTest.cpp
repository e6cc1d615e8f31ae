#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/common/Extensions.h"
#include "tests/support/Scripted.h"

using engine::Scene;
using engine::Transform;
using engine::Vector3;
using Helper::Extensions;

namespace {

// Runs MoveRotate in one physics step of a scene (the frame time is then 0.02 s).
class Steer final : public engine::Behaviour {
  ENGINE_COMPONENT(Steer)
 public:
  float sideways = 0.0f;
  float smooth = 20.0f;
  void FixedUpdate() override {
    Extensions::MoveRotate(transform(), Vector3(sideways, 0, 0), Vector3(0.0f), smooth, 35.0f, 0.05f);
  }
};

float YawAfterOneStep(float startYaw, float sideways) {
  Scene scene;
  Steer* steer = nullptr;
  scene.Load([&](Scene& s) { steer = &s.CreateObject("runner").AddComponent<Steer>(); });
  steer->transform().SetLocalEulerAngles({0, startYaw, 0});
  steer->sideways = sideways;
  scene.Frame(0.02f);
  return steer->transform().LocalEulerAngles().y;
}

}  // namespace

TEST(MoveRotate, TurnsTowardTheSidewaysMotionWithinTheMargin) {
  // smooth 20 over a 0.02 s step: 0.4° at the plain rate, 0.8° at the doubled one.
  struct Case {
    const char* name;
    float startYaw;
    float sideways;
    float expectedYaw;
  };
  const Case cases[] = {
      {"right from straight at smooth", 0, 0.06f, 0.4f},
      {"left from straight at twice smooth", 0, -0.06f, 359.2f},
      {"right while turned left turns back twice as fast", 350, 0.06f, 350.8f},
      {"left while turned past the right limit jumps to the left one", 40, -0.06f, 325.0f},
      {"right clamps at the limit", 34.8f, 0.06f, 35.0f},
      {"left clamps at 360 minus the limit", 325.2f, -0.06f, 325.0f},
      {"within the margin straightens", 10, 0.04f, 9.4f},
      {"nearly straight snaps to none", 0.0001f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(YawAfterOneStep(c.startYaw, c.sideways), c.expectedYaw, 2e-3f) << c.name;
  }
}

TEST(Extensions, HideAndClearChildren) {
  Scene scene;
  auto& root = scene.CreateObject("root");
  scene.CreateObject("a", &root.transform());
  scene.CreateObject("b", &root.transform());
  Extensions::HideChildren(root.transform());
  for (Transform* child : root.transform().Children()) EXPECT_FALSE(child->gameObject().ActiveSelf());
  Extensions::Clear(root.transform());
  EXPECT_EQ(root.transform().ChildCount(), 2);  // destroyed at the end of the frame
  scene.Frame(0.01f);
  EXPECT_EQ(root.transform().ChildCount(), 0);
}

TEST(Extensions, HideChildrenCopesWithChildrenThatLeaveWhenHidden) {
  // The first of three children moves to the root when it is disabled, as a casualty
  // leaving the stretcher does: every child is still hidden, and the mover stays at the root.
  Scene scene;
  auto& root = scene.CreateObject("root");
  std::vector<engine::GameObject*> children;
  for (const char* name : {"leaver", "b", "c"}) {
    children.push_back(&scene.CreateObject(name, &root.transform()));
  }
  auto& leaver = children[0]->AddComponent<testing_support::Scripted>();
  leaver.onDisable = [](testing_support::Scripted& self) { self.transform().SetParent(nullptr); };
  Extensions::HideChildren(root.transform());
  for (engine::GameObject* child : children) EXPECT_FALSE(child->ActiveSelf()) << child->Name();
  EXPECT_EQ(root.transform().ChildCount(), 2);
  EXPECT_EQ(children[0]->transform().Parent(), nullptr);
}
