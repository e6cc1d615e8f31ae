#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

// Stands just before or just after an authored component in a scene that carries a
// WakeReport, and tells the report when it wakes and enables, so that what the component
// between two markers writes to the error log meanwhile is known to be its own. Inert in
// any other scene. Copies of templates carry their markers along.
class WakeMarker final : public Component {
  ENGINE_COMPONENT(WakeMarker)

 public:
  int32_t origin = -1;  // the authored component's number in the report
  bool after = false;   // after the component, or before it

  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace engine
