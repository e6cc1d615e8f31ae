#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/BlendMotion.h"
#include "engine/animation/StateEvent.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

// A state of a layer: one clip, or a 1D blend of clips by a float parameter (`blend` with
// `blendParameter`; the clips sorted by threshold, the two around the parameter's value
// mixed). Its normalized time is 0 when it starts and 1 after one play at `speed`, and
// keeps growing past 1: a looping state starts its clip again at every whole number, the
// others hold their last pose.
struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  std::string blendParameter;
  std::vector<BlendMotion> blend;
  float speed = 1.0f;
  bool loop = false;
  std::vector<StateEvent> events;

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("clip", clip);
    v("blendParameter", blendParameter);
    v("blend", blend);
    v("speed", speed);
    v("loop", loop);
    v("events", events);
  }
};

}  // namespace engine
