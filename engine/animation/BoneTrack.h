#pragma once

#include <string>
#include <vector>

#include "engine/animation/PositionKey.h"
#include "engine/animation/RotationKey.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// The keys of one bone in a clip, named by the bone's object name. Keys are in time order.
// A bone with no position keys keeps its rest position.
struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotations;
  std::vector<PositionKey> positions;

  void Fields(FieldVisitor& v) {
    v("bone", bone, Required{});
    v("rotations", rotations);
    v("positions", positions);
  }
};

}  // namespace engine
