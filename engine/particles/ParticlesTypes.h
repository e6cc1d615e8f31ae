#pragma once

namespace engine {

class ContentRegistry;

// Registers ParticleSystem and its records, for content and the schema.
void RegisterParticlesTypes(ContentRegistry& registry);

}  // namespace engine
