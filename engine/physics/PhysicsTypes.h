#pragma once

namespace engine {

class ContentRegistry;

// Makes the physics components known to content: bodies, colliders, character controllers
// and joints.
void RegisterPhysicsTypes(ContentRegistry& registry);

}  // namespace engine
