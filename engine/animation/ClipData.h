#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/BoneTrack.h"
#include "engine/animation/FieldIssues.h"
#include "engine/core/Math.h"

namespace engine {

// A clip in the form sampling reads: every track's keys in time order, in flat arrays.
// Built once from the authored tracks. What the fields' own rules cannot say (keys out of
// order, a repeated track, a length shorter than the keys) is reported to `issues` when
// given; every fault, those the rules refuse at load included, is mended here so that
// sampling never meets it: keys are sorted, a key at a time that is not a finite number is
// dropped, a time below 0 counts as 0, and a repeated or nameless track is left out.
struct ClipData {
  struct Track {
    std::string bone;
    int32_t boneHash = 0;  // StringToHash(bone)
    uint32_t firstRotation = 0, rotationCount = 0;
    uint32_t firstPosition = 0, positionCount = 0;
  };

  float length = 0.0f;  // seconds of one play; 0 for a single pose
  std::vector<Track> tracks;
  std::vector<float> rotationTimes;
  std::vector<Quaternion> rotations;
  std::vector<float> positionTimes;
  std::vector<Vector3> positions;

  // `length` as authored: 0 takes the time of the last key.
  static ClipData Build(const std::vector<BoneTrack>& authored, float length,
                        const FieldIssues* issues = nullptr);
};

}  // namespace engine
