#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Transform.h"

namespace engine {

class Puppet;
class Scene;

// The scene's puppets: the focus that decides which of them are near enough to need their
// bodies (the runner, usually through a PuppetFocus on it), and the joints' rest of new
// puppets, taken for all of them in one sync of the physics world before their first step.
class PuppetWorld final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Services;
  explicit PuppetWorld(Scene& scene) : _scene(scene) {}

  // The scene's puppet world, added on first use.
  static PuppetWorld& Of(Scene& scene);

  // Puppets farther than their activeDistance from it run on animation only; none: no
  // puppet does.
  const Transform* Focus() const { return _focus.Get(); }
  void SetFocus(const Transform* focus) { _focus = const_cast<Transform*>(focus); }

  // Enabled puppets, and those with bodies in the world now.
  size_t PuppetCount() const { return _puppets.size(); }
  size_t PuppetsWithBodies() const;

  // For Puppet: it joins while enabled.
  void Add(Puppet& puppet);
  void Remove(Puppet& puppet);
  // Every enabled puppet still without its joints' rest takes it now.
  void TakeRests();

  void OnSceneCleared() override;

 private:
  Scene& _scene;
  Ref<Transform> _focus;
  std::vector<Puppet*> _puppets;
};

}  // namespace engine
