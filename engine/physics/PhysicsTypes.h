#pragma once

namespace engine {

class ContentRegistry;

// Makes the physics components known to content: bodies, colliders (with their
// materials), character controllers, springs, hinges, cone-twist and six-degree joints (with
// their motors).
void RegisterPhysicsTypes(ContentRegistry& registry);

}  // namespace engine
