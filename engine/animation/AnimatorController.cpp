/*
 * Caches the running form built from the authored fields; Changed() drops it, ending references
 * that Data() returned earlier.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

void AnimatorController::Fields(FieldVisitor& visitor) {
  visitor("parameters", parameters);
  visitor("layers", layers, Required{});
}

const ControllerData& AnimatorController::Data() const {
  if (!_data) _data = ControllerData::Build(*this);
  return *_data;
}

void AnimatorController::Changed() {
  _data.reset();
  ++_version;
}

}  // namespace engine
