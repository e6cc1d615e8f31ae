#pragma once

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

namespace engine {

// Load-time checks of authored puppets, on a scene just built from content (templates
// included): each Puppet's rig and muscles (Puppet::Check) and each FallBehaviour's
// puppet. Each problem points at the authored field.
class RagdollChecks {
 public:
  static ContentProblems Run(const Scene& scene, const ContentOrigins& origins);
};

}  // namespace engine
