/*
 * Blends poses bone by bone. Mix combines two whole poses into a third, while Overlay changes the
 * base in place and only where the layer is flagged. Neither resizes anything, so the caller sizes
 * the poses first.
 */
#include "engine/animation/PoseBlender.h"

#include <algorithm>
#include <cassert>

namespace engine {

void PoseBlender::Mix(const LocalPose& a, const LocalPose& b, float t, LocalPose& out) {
  assert(a.Size() == b.Size() && a.Size() == out.Size() && "poses of one rig");
  t = std::clamp(t, 0.0f, 1.0f);
  for (int i = 0, n = a.Size(); i < n; ++i) {
    // These are references, so when out is a or b each field is read before its own write.
    const BonePose& from = a.bones[i];
    const BonePose& to = b.bones[i];
    out.bones[i].rotation = glm::slerp(from.rotation, to.rotation, t);
    out.bones[i].position = from.position + (to.position - from.position) * t;
    out.animated[i] = a.animated[i] | b.animated[i];
  }
}

void PoseBlender::Overlay(LocalPose& base, const LocalPose& layer, float weight) {
  assert(base.Size() == layer.Size() && "poses of one rig");
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (weight <= 0.0f) return;
  for (int i = 0, n = base.Size(); i < n; ++i) {
    if (!layer.animated[i]) continue;
    BonePose& out = base.bones[i];
    const BonePose& over = layer.bones[i];
    if (weight >= 1.0f) {
      out = over;
    } else {
      out.rotation = glm::slerp(out.rotation, over.rotation, weight);
      // From 2 toward 6 at weight 0.25 gives 3.
      out.position += (over.position - out.position) * weight;
    }
    base.animated[i] = 1;
  }
}

}  // namespace engine
