#include "engine/particles/ParticleWorld.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

ParticleWorld& ParticleWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<ParticleWorld>()) return *world;
  return scene.AddSystem<ParticleWorld>();
}

void ParticleWorld::Add(ParticleSystem& system) {
  if (std::find(_systems.begin(), _systems.end(), &system) != _systems.end()) return;
  _systems.push_back(&system);
  ++_count;
}

void ParticleWorld::Remove(ParticleSystem& system) {
  auto it = std::find(_systems.begin(), _systems.end(), &system);
  if (it == _systems.end()) return;
  --_count;
  if (_walking) {
    *it = nullptr;
  } else {
    _systems.erase(it);
  }
}

uint64_t ParticleWorld::NextSeed() {
  // splitmix64: consecutive counts give unrelated seeds.
  uint64_t z = (_seeds += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30u)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27u)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31u);
}

void ParticleWorld::LateFrame(float dt) {
  _walking = true;
  for (size_t i = 0, n = _systems.size(); i < n; ++i) {
    if (ParticleSystem* system = _systems[i]) system->Simulate(dt);
  }
  _walking = false;
  std::erase(_systems, nullptr);
}

}  // namespace engine
