#pragma once

#include "engine/animation/LocalPose.h"

namespace engine {

// Blends poses of one rig: stateless jobs for cross-fades, 1D blends and layers.
class PoseBlender {
 public:
  // `out` = `a` turned toward `b` by `t` in [0, 1], bone by bone (rotations slerped along the
  // shortest arc, positions lerped); a bone is flagged when either side flags it. `out` may
  // be `a` or `b`. All three have the same size.
  static void Mix(const LocalPose& a, const LocalPose& b, float t, LocalPose& out);
  // Lays `layer` over `base` with `weight` in [0, 1]: each bone the layer flags moves from
  // its base value toward the layer's by the weight and becomes flagged; the others keep
  // their base values. Weight 1 replaces the flagged bones.
  static void Overlay(LocalPose& base, const LocalPose& layer, float weight);
};

}  // namespace engine
