#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/AnimationWorld.h"
#include "engine/camera/CameraSystem.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/PuppetWorld.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/common/GamePause.h"
#include "game/common/GameServices.h"

// The frame's systems in the order the game relies on: the input first, then the overlay's
// clicks and the pause that answers them; the physics step and the record of the poses it
// wrote; animators, then particles, and the camera last. A scene makes its systems in
// whatever order its content first asks for them: here every one is made in the reverse
// of that order, and they run in it all the same. Changing any system's stage fails this.
TEST(SystemOrder, TheGameSystemsRunInTheirStagesWhicheverIsMadeFirst) {
  engine::Scene scene;
  engine::PuppetWorld& puppets = engine::PuppetWorld::Of(scene);
  GameServices& services = GameServices::Of(scene);
  engine::CameraSystem& camera = engine::CameraSystem::Of(scene);
  engine::ParticleWorld& particles = engine::ParticleWorld::Of(scene);
  engine::AnimationWorld& animators = engine::AnimationWorld::Of(scene);
  engine::PoseInterpolator& poses = engine::PoseInterpolator::Of(scene);  // makes the world first
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene);
  GamePause& pause = GamePause::Of(scene);  // makes the input and the overlay first
  engine::Overlay& overlay = engine::Overlay::Of(scene);
  engine::Input& input = engine::Input::Of(scene);

  const std::vector<const engine::SceneSystem*> expected{
      &input, &overlay, &pause, &world, &poses, &animators, &particles, &camera, &puppets, &services};
  EXPECT_EQ(scene.Systems(), expected);
}
