/*
 * Steps the scene's registered particle systems each frame and turns their living particles into
 * billboards. LateFrame simulates the systems, sweeps out those that left during the walk, then
 * refills the two billboard sets, so the quads show the step just taken.
 */
#include "engine/particles/ParticleWorld.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

ParticleWorld& ParticleWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<ParticleWorld>()) return *world;
  return scene.AddSystem<ParticleWorld>(scene);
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
  // Erasing during the walk would shift the entries under LateFrame's index and skip a system, so
  // the place is only nulled.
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
  // The size is read once, so a system added during the walk is first stepped next frame. An index
  // stays valid when push_back reallocates the list.
  for (size_t i = 0, n = _systems.size(); i < n; ++i) {
    if (ParticleSystem* system = _systems[i]) system->Simulate(dt);
  }
  _walking = false;
  // Has to come before HandToRenderer, which dereferences every entry.
  std::erase(_systems, nullptr);
  HandToRenderer();
}

const BillboardSet& ParticleWorld::Quads(ParticleShape shape) const {
  return shape == ParticleShape::Square ? _squares : _discs;
}

void ParticleWorld::HandToRenderer() {
  Renderer* renderer = Renderer::Of(_scene);
  if (!renderer) return;
  // The sets are added once per renderer, and later frames only refill them.
  if (renderer != _renderer) {
    renderer->Add(_discs);
    renderer->Add(_squares);
    _renderer = renderer;
  }
  _discs.billboards.clear();
  _squares.billboards.clear();
  for (const ParticleSystem* system : _systems) {
    BillboardSet& set = system->shape == ParticleShape::Square ? _squares : _discs;
    const bool local = !system->worldSpace;
    const Vector3 origin = local ? system->transform().Position() : Vector3(0.0f);
    const Quaternion turn = local ? system->transform().Rotation() : math::Identity();
    for (const Particle& p : system->Particles()) {
      const Vector3 at = local ? origin + turn * p.position : p.position;
      set.billboards.push_back({at, p.size, Vector3(p.color), p.color.w, 0.0f});
    }
  }
}

}  // namespace engine
