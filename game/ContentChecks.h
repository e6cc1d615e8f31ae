#pragma once

#include <cstdint>

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

// Load-time checks of what the game builds and wakes, run in the scratch scene the content
// was just built into, so that content that passes them plays:
//   - the level controller: there is one; an editor-set level index outside the list; a
//     single level with the loop continuing at level 1; obstacles without a pool to come
//     from;
//   - track pieces: the floor and five more direct children, "start" and "end"; an end
//     section without "start"; no pieces for a level that lays some;
//   - each level: an obstacle on a piece the level does not lay, or whose lane has no
//     marker there (found by laying the level, which the seed makes the same every time);
//     a template that holds the generator or placer that copies it; then the whole level is
//     built as the game builds it, and whatever the build or a waking copy complains about
//     is a problem of that level;
//   - the scenery is built, and a copy of every template is woken, for the same reason;
//   - budgets: a build that would make more than kMaxObjectsPerBuild objects is refused
//     before it is laid, and the check lays at most kMaxObjectsToCheck objects in all.
// Problems a component writes to the error log as it wakes are placed at that component
// when the scene carries a WakeReport (GameContent's does). The engine's checks of
// animation, effects and puppets (AnimationChecks, ParticleChecks, RagdollChecks) run here
// too.
class ContentChecks {
 public:
  static constexpr int64_t kMaxObjectsPerBuild = 100000;
  static constexpr int64_t kMaxObjectsToCheck = 2000000;

  // `scene` holds content just built by ContentBuilder, with `origins` from that build.
  // It is a scratch scene: every level is laid in it in authoring mode. Problems without a
  // place in a file (no level controller at all) have an empty file name.
  static engine::ContentProblems Run(engine::Scene& scene, const engine::ContentOrigins& origins);

  // What loads and builds but will not play as meant, for the designer to hear of without
  // the game refusing it: a turning piece among a played runway's pieces (the runner runs
  // along z only, so a track that turns cannot be followed).
  static engine::ContentProblems Warnings(engine::Scene& scene, const engine::ContentOrigins& origins);
};
