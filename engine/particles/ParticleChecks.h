#pragma once

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

namespace engine {

// Load-time checks of every particle system a scene just built from content holds,
// templates included (ParticleSystem::Check), each problem at its authored field.
class ParticleChecks {
 public:
  static ContentProblems Run(const Scene& scene, const ContentOrigins& origins);
};

}  // namespace engine
