/*
 * Enters the particle component and the record types held by its burst and key lists in the
 * content registry.
 */
#include "engine/particles/ParticlesTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticlesTypes(ContentRegistry& registry) {
  registry.AddComponent<ParticleSystem>();
  registry.AddRecord<ParticleBurst>("ParticleBurst");
  registry.AddRecord<ParticleSizeKey>("ParticleSizeKey");
  registry.AddRecord<ParticleColorKey>("ParticleColorKey");
}

}  // namespace engine
