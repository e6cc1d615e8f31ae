#pragma once

#include <optional>
#include <vector>

#include "engine/animation/AnimatorLayer.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/ControllerData.h"
#include "engine/scene/Component.h"

namespace engine {

// The authored behaviour of a kind of character's animators: its parameters and its
// layers of states and transitions. Many animators share one controller (it usually sits
// on a template); each animator keeps its own parameter values, layer weights and states.
class AnimatorController final : public Component {
  ENGINE_COMPONENT(AnimatorController)

 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // "parameters", "layers".
  void Fields(FieldVisitor& visitor) override;

  // The controller in running form, built on first use from the fields as they are then.
  // Call Changed() after editing the fields of a controller in use; animators bound to it
  // bind again on their next step.
  const ControllerData& Data() const;
  void Changed();
  // Bumps at every Changed(), so animators notice.
  int Version() const { return _version; }

 private:
  mutable std::optional<ControllerData> _data;
  int _version = 0;
};

}  // namespace engine
