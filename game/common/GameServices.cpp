/*
 * Keeps one handle per published type for a scene, searched linearly by type. Publishing
 * overwrites the type's slot and reading goes through the handle, so a destroyed object reads as
 * null without being withdrawn.
 */
#include "game/common/GameServices.h"

#include "engine/scene/Scene.h"

GameServices& GameServices::Of(engine::Scene& scene) {
  if (GameServices* services = scene.GetSystem<GameServices>()) return *services;
  return scene.AddSystem<GameServices>();
}

GameServices* GameServices::Find(const engine::Scene& scene) {
  return scene.GetSystem<GameServices>();
}

void GameServices::PublishLevelRandom(engine::Component& owner, engine::SeededRandom& rand) {
  _levelRandomOwner = &owner;
  _levelRandom = &rand;
}

engine::SeededRandom* GameServices::LevelRandom(const engine::Scene& scene) {
  const GameServices* services = Find(scene);
  // The generator is a raw pointer, so the owner's handle decides whether it may still be used.
  return services && services->_levelRandomOwner ? services->_levelRandom : nullptr;
}

void GameServices::OnSceneCleared() {
  _slots.clear();
  _levelRandomOwner = nullptr;
  _levelRandom = nullptr;
}

engine::Component* GameServices::Published(std::type_index type) const {
  for (const auto& [key, object] : _slots) {
    if (key == type) return object.Get();
  }
  return nullptr;
}

engine::Ref<engine::Component>& GameServices::Slot(std::type_index type) {
  for (auto& [key, object] : _slots) {
    if (key == type) return object;
  }
  // The reference points into a vector and holds only until another type is added.
  return _slots.emplace_back(type, nullptr).second;
}
