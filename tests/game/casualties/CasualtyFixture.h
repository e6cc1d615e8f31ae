#pragma once

#include <cmath>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "tests/support/BuiltContent.h"

namespace casualty_test {

using engine::Vector3;

// A casualty made by hand as its template lays it out: the root, the object with the
// InjuredPerson and its character controller, the humanoid model of the content (its
// animator on the casualty's controller) and a body on its hips.
struct Casualty {
  engine::GameObject* root = nullptr;
  InjuredPerson* person = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* hips = nullptr;
  engine::Rigidbody* hipsBody = nullptr;
  engine::CharacterController* ctrl = nullptr;
};

// The content's humanoid, clips and controllers loaded into a scene that also holds the
// runner (hidden, as before the opening drive), the chaser at `chaserZ` and the level
// controller (whose generator the casualties draw their phases from).
struct CasualtyScene {
  testing_support::BuiltContent content{{testing_support::BuiltContent::File("characters.json")},
                                        [](engine::ContentRegistry& r) {
                                          engine::RegisterPhysicsTypes(r);
                                          engine::RegisterRenderTypes(r);
                                          engine::RegisterAnimationTypes(r);
                                        }};
  engine::Scene& scene = *content.scene;
  PlayerController* runner = nullptr;
  DeathFollower* chaser = nullptr;
  LevelController* level = nullptr;

  static constexpr int kCasualtyLayer = 9;
  static constexpr int kPuppetLayer = 13;  // the bodies, which the casualty's own controller passes through

  explicit CasualtyScene(float chaserZ = -20.0f) {
    engine::LayerMatrix layers = engine::PhysicsWorld::Of(scene).Layers();
    layers.Set(kCasualtyLayer, kPuppetLayer, false);
    engine::PhysicsWorld::Of(scene).SetLayers(layers);
    auto build = scene.Build();
    level = &scene.CreateObject("Level").AddComponent<LevelController>();
    level->deleteAll = false;
    runner = &scene.CreateObject("Runner").AddComponent<PlayerController>();
    auto& follower = scene.CreateObject("Chaser");
    follower.transform().SetPosition({0, 0, chaserZ});
    chaser = &follower.AddComponent<DeathFollower>();
  }

  Casualty Make(const Vector3& at, InjuredType type = InjuredType::None, const Vector3& velocity = Vector3(0.0f)) {
    Casualty c;
    auto build = scene.Build();
    c.root = &scene.CreateObject("Casualty");
    c.root->transform().SetPosition(at);
    auto& object = scene.CreateObject("Person", &c.root->transform());
    object.SetLayer(kCasualtyLayer);
    c.ctrl = &object.AddComponent<engine::CharacterController>();
    c.ctrl->SetHeight(1.8f);
    c.ctrl->SetRadius(0.3f);
    c.ctrl->SetCenter({0, 0.9f, 0});
    engine::GameObject& model = scene.Instantiate(*content.Template("Humanoid"), &object.transform());
    c.animator = model.GetComponent<engine::Animator>();
    c.hips = model.transform().Find("Hips");
    c.hips->gameObject().SetLayer(kPuppetLayer);
    c.hips->gameObject().AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.2f, 0.2f});
    c.hipsBody = &c.hips->gameObject().AddComponent<engine::Rigidbody>();
    c.hipsBody->SetKinematic(true);
    c.person = &object.AddComponent<InjuredPerson>();
    c.person->parentBody = &c.root->transform();
    c.person->ani = c.animator;
    c.person->body = c.hips;
    c.person->bodyRig = c.hipsBody;
    c.person->ctrl = c.ctrl;
    c.person->type = type;
    c.person->MoveVelocity = velocity;
    return c;
  }

  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
  void For(float seconds) { Frames(static_cast<int>(std::lround(seconds / 0.02f))); }
};

}  // namespace casualty_test
