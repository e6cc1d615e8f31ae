#pragma once

namespace engine {

class ContentRegistry;

// Registers the animation components (Rig, AnimationClip, AnimatorController, Animator)
// and the records they hold, for content and the schema.
void RegisterAnimationTypes(ContentRegistry& registry);

}  // namespace engine
