#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

// One clip of a 1D blend, shown alone where the blend parameter equals its threshold.
struct BlendMotion {
  Ref<AnimationClip> clip;
  float threshold = 0.0f;

  void Fields(FieldVisitor& v) {
    v("clip", clip, Required{});
    v("threshold", threshold);
  }
};

}  // namespace engine
