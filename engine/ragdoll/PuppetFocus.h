#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Makes its object the scene's puppet focus while it is enabled (PuppetWorld::SetFocus):
// puppets far from it run on animation only. Put it on the runner.
class PuppetFocus final : public Component {
  ENGINE_COMPONENT(PuppetFocus)

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
