#pragma once

#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

// Eased moves of a transform, on the scene's tween scheduler. A tween whose transform is
// destroyed stops writing (and completes as scheduled, so delayed work still runs).
Tween TweenLocalX(Transform& target, float end, float duration);
Tween TweenLocalY(Transform& target, float end, float duration);
Tween TweenLocalZ(Transform& target, float end, float duration);
// Uniform scale: all three axes go to `end`, starting from the current x scale.
Tween TweenScale(Transform& target, float end, float duration);

}  // namespace engine
