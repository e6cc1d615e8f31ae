/*
 * Walks the hierarchies under the scene's roots and template roots and gathers problems in their
 * ragdoll components. A Puppet reports its own through Check, while a FallBehaviour is judged here
 * by whether it can reach a puppet.
 */
#include "engine/ragdoll/RagdollChecks.h"

#include "engine/ragdoll/FallBehaviour.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/GameObject.h"

namespace engine {

ContentProblems RagdollChecks::Run(const Scene& scene, const ContentOrigins& origins) {
  ContentProblems problems;
  // Binds one component to the callback Check reports through, so each problem is placed at that
  // component; it captures references, so it must not outlive this call.
  const auto sink = [&](const Component& component) -> FieldIssues {
    return [&problems, &origins, &component](const std::string& field, const std::string& message) {
      problems.push_back(origins.ProblemAt(component, field, message));
    };
  };
  for (const auto* roots : {&scene.Roots(), &scene.TemplateRoots()}) {
    for (const Transform* root : *roots) {
      root->ForEachDescendant([&](Transform& t) {
        for (const auto& component : t.gameObject().Components()) {
          if (const auto* puppet = dynamic_cast<const Puppet*>(component.get())) {
            puppet->Check(sink(*puppet));
          } else if (const auto* fall = dynamic_cast<const FallBehaviour*>(component.get())) {
            const GameObject& object = fall->gameObject();
            // A set reference skips the search; otherwise one Puppet in either direction is
            // enough, and no problem is added.
            if (!fall->puppet && !object.GetComponentInParent<Puppet>() &&
                !object.GetComponentInChildren<Puppet>(true)) {
              problems.push_back(origins.ProblemAt(
                  *fall, "/puppet", "the fall behaviour finds no Puppet on its object, above or below it; set \"puppet\""));
            }
          }
        }
      });
    }
  }
  return problems;
}

}  // namespace engine
