#pragma once

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

// Load-time checks of what the level build relies on and would otherwise only find in
// play: an editor-set level index outside the level list; a single level with the loop
// continuing at level 1; track piece templates without a template, the floor and five more
// direct children, or "start" and "end"; an end section without "start"; an empty piece
// list for a level of length above 0; an obstacle on a piece the level does not lay; and
// an obstacle whose lane has no marker on its piece (found by laying each level, which is
// deterministic). An empty level list is left to the game, which logs it. The engine's
// checks of animation and effects (AnimationChecks, ParticleChecks) run here too.
class ContentChecks {
 public:
  // `scene` holds content just built by ContentBuilder, with `origins` from that build.
  // It is a scratch scene: every level is laid in it in authoring mode.
  static engine::ContentProblems Run(engine::Scene& scene, const engine::ContentOrigins& origins);
};
