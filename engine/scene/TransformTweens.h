#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

// Eased moves of a transform, on its scene's tween scheduler. `owner` is the object that
// starts the tween (usually the behaviour itself): destroying it kills the tween without
// completing it, so callbacks that touch the owner never run after it. A tween whose
// target is destroyed while the owner lives stops writing and still completes as
// scheduled, so the owner's delayed work runs.
Tween TweenLocalX(const Object& owner, Transform& target, float end, float duration);
Tween TweenLocalY(const Object& owner, Transform& target, float end, float duration);
Tween TweenLocalZ(const Object& owner, Transform& target, float end, float duration);
// Uniform scale: all three axes go to `end`, starting from the current x scale.
Tween TweenScale(const Object& owner, Transform& target, float end, float duration);

}  // namespace engine
