#pragma once

namespace engine {

class ContentRegistry;

// Puppet, FallBehaviour, PuppetFocus and the Muscle record.
void RegisterRagdollTypes(ContentRegistry& registry);

}  // namespace engine
