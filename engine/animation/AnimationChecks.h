#pragma once

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

namespace engine {

// Load-time checks of authored animation, on a scene just built from content (templates
// included): clips (keys out of order or at negative times, repeated tracks, a length
// shorter than the keys), controllers (unknown states and parameters, conditions that
// cannot hold, blends out of order, marks outside 0 to 1), rigs (missing, repeated or
// misordered bones, joint limits) and animators (no controller, no rig, and clips that
// name bones their rig lacks). Each problem points at the authored field.
class AnimationChecks {
 public:
  static ContentProblems Run(const Scene& scene, const ContentOrigins& origins);
};

}  // namespace engine
