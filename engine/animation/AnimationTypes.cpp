/*
 * Fills a content registry with the animation components first and then the record types that
 * their fields hold. A component is added by its type alone, while a record also passes the name
 * it is registered under, here the same as its C++ type.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorEvents.h"
#include "engine/animation/Rig.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterAnimationTypes(ContentRegistry& registry) {
  registry.AddComponent<Rig>();
  registry.AddComponent<AnimationClip>();
  registry.AddComponent<AnimatorController>();
  registry.AddComponent<Animator>();
  registry.AddComponent<AnimatorEvents>();

  // Nested ones after the records that hold them, so that the schema reads top down.
  registry.AddRecord<RigBone>("RigBone");
  // Element type of AnimationClip's tracks, so it stands ahead of the two key records.
  registry.AddRecord<BoneTrack>("BoneTrack");
  registry.AddRecord<RotationKey>("RotationKey");
  registry.AddRecord<PositionKey>("PositionKey");
  registry.AddRecord<AnimatorParameter>("AnimatorParameter");
  registry.AddRecord<AnimatorLayer>("AnimatorLayer");
  registry.AddRecord<AnimatorState>("AnimatorState");
  registry.AddRecord<BlendMotion>("BlendMotion");
  registry.AddRecord<StateEvent>("StateEvent");
  registry.AddRecord<AnimatorTransition>("AnimatorTransition");
  registry.AddRecord<AnimatorCondition>("AnimatorCondition");
  registry.AddRecord<AnimatorEventBinding>("AnimatorEventBinding");
}

}  // namespace engine
