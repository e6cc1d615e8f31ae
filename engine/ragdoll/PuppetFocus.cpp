/*
 * Sets and withdraws the single focus a scene's PuppetWorld holds, so the component enabled last
 * wins.
 */
#include "engine/ragdoll/PuppetFocus.h"

#include "engine/ragdoll/PuppetWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void PuppetFocus::OnEnable() { PuppetWorld::Of(scene()).SetFocus(&transform()); }

void PuppetFocus::OnDisable() {
  PuppetWorld& world = PuppetWorld::Of(scene());
  // Another focus may have replaced this one since, and it must stay.
  if (world.Focus() == &transform()) world.SetFocus(nullptr);
}

}  // namespace engine
