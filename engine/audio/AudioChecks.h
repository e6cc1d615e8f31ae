#pragma once

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"

namespace engine {

class Scene;

// The content's sound names: every sound and track a component names is one that a bank in
// the content holds, or a problem at that component's field. A string field named "sound"
// (a SoundSource's, a SoundCue's) names a sound, one whose name ends in "Music" a track;
// an empty one plays nothing.
class AudioChecks {
 public:
  static ContentProblems Run(const Scene& scene, const ContentOrigins& origins);
};

}  // namespace engine
