#pragma once

#include <typeindex>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
class Scene;
class SeededRandom;
}  // namespace engine

// The objects that exist once per running game, one set per scene. Each of them publishes
// itself here as it wakes (`GameServices::Of(scene()).Publish(*this)`, in its Awake), and
// the others read it through its class's `instance(scene)`. The last one of a type to wake
// in a scene is the published one; it reads as none once it is destroyed. A second scene
// in the same process (the content check's scratch scene, a test's other game) has a set
// of its own, so the two never see each other's runner, pool or level.
//
// A system of the scene (reached like PhysicsWorld::Of), so it lives exactly as long as
// the scene and is found from any code that knows its scene; it keeps handles only, and
// knows no game type: each class names itself, so a lower layer never names a higher one.
class GameServices final : public engine::SceneSystem {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Services;
  // The scene's set, added on first use.
  static GameServices& Of(engine::Scene& scene);
  // The published T of `scene`; null when none is (or it has gone).
  template <class T>
  static T* Get(const engine::Scene& scene);

  template <class T>
  void Publish(T& object) {
    Slot(std::type_index(typeid(T))) = engine::Ref<engine::Component>(&object);
  }
  // Takes `object` back out of its scene's set, when it is the published one of its type
  // (from its OnDestroy: the others see none from then on, as they would once it is gone).
  template <class T>
  static void Withdraw(engine::Scene& scene, const T& object) {
    if (GameServices* services = Find(scene)) {
      engine::Ref<engine::Component>& slot = services->Slot(std::type_index(typeid(T)));
      if (slot.Get() == &object) slot = nullptr;
    }
  }

  // The level's shared generator (the level controller's Rand), for the code below the
  // level controller that draws from it: published by its owner as it wakes; null when
  // the scene has none or its owner has gone.
  void PublishLevelRandom(engine::Component& owner, engine::SeededRandom& rand);
  static engine::SeededRandom* LevelRandom(const engine::Scene& scene);

  void OnSceneCleared() override;

 private:
  static GameServices* Find(const engine::Scene& scene);
  engine::Component* Published(std::type_index type) const;
  engine::Ref<engine::Component>& Slot(std::type_index type);

  std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>> _slots;
  engine::Ref<engine::Component> _levelRandomOwner;
  engine::SeededRandom* _levelRandom = nullptr;  // owned by _levelRandomOwner
};

template <class T>
T* GameServices::Get(const engine::Scene& scene) {
  const GameServices* services = Find(scene);
  return services ? static_cast<T*>(services->Published(std::type_index(typeid(T)))) : nullptr;
}
