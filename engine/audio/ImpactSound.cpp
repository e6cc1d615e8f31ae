#include "engine/audio/ImpactSound.h"

#include <cmath>

#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void ImpactSound::Fields(FieldVisitor& v) {
  v("sound", sound);
  v("minSpeed", minSpeed, Range{0, 1000});
}

void ImpactSound::OnCollisionEnter(const Collision& collision) {
  // Into the surface: a body sliding along the bed is no knock.
  const float speed = std::fabs(glm::dot(collision.relativeVelocity, collision.normal));
  if (!(speed >= minSpeed)) return;
  sound.Play(scene(), &transform(), 0.0f, speed);
}

}  // namespace engine
