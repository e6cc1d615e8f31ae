/*
 * Walks the scene's roots and its template roots, asks each ParticleSystem found there to check
 * itself, and gathers the answers in one list.
 */
#include "engine/particles/ParticleChecks.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

ContentProblems ParticleChecks::Run(const Scene& scene, const ContentOrigins& origins) {
  ContentProblems problems;
  for (const auto* roots : {&scene.Roots(), &scene.TemplateRoots()}) {
    for (const Transform* root : *roots) {
      root->ForEachDescendant([&](Transform& t) {
        for (const auto& component : t.gameObject().Components()) {
          if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
            // The callback may run several times for one system; passing the system along lets
            // origins tie the problem to that component.
            system->Check([&](const std::string& field, const std::string& message) {
              problems.push_back(origins.ProblemAt(*system, field, message));
            });
          }
        }
      });
    }
  }
  return problems;
}

}  // namespace engine
