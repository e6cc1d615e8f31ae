#include "engine/ragdoll/PuppetWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Scene.h"

namespace engine {

PuppetWorld& PuppetWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<PuppetWorld>()) return *world;
  return scene.AddSystem<PuppetWorld>(scene);
}

size_t PuppetWorld::PuppetsWithBodies() const {
  return static_cast<size_t>(std::count_if(_puppets.begin(), _puppets.end(),
                                           [](const Puppet* p) { return p->HasBodies(); }));
}

void PuppetWorld::Add(Puppet& puppet) {
  if (std::find(_puppets.begin(), _puppets.end(), &puppet) == _puppets.end()) _puppets.push_back(&puppet);
}

void PuppetWorld::Remove(Puppet& puppet) { std::erase(_puppets, &puppet); }

void PuppetWorld::TakeRests() {
  std::vector<Puppet*> pending;
  for (Puppet* puppet : _puppets) {
    if (!puppet->_restTaken && puppet->_bound && puppet->_rig) pending.push_back(puppet);
  }
  if (pending.empty()) return;
  // Every joint takes its rest as the sync builds it, with the bones at the rest pose; then
  // the bones go back to the pose they had, and the next step carries the bodies there.
  for (Puppet* puppet : pending) puppet->PoseRestForJoints();
  PhysicsWorld::Of(_scene).SyncTransforms();
  for (Puppet* puppet : pending) puppet->RestoreAfterRest();
}

void PuppetWorld::OnSceneCleared() { _puppets.clear(); }

}  // namespace engine
