/*
 * Runs content texts through the loader and the builder and keeps the results together for a test
 * to inspect. BuildContent fills a BuiltContent with the content, both stages' problems, a fresh
 * scene and the origins; tests then look up objects with Find and print ProblemText when a check
 * fails.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentOrigins.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/scene/Scene.h"

namespace testing_support {

using ContentFiles = std::vector<std::pair<std::string, std::string>>;

// Content texts loaded and built into a scene of their own.
struct BuiltContent {
  std::shared_ptr<const engine::Content> content;
  engine::ContentProblems problems;  // the loader's, then the builder's
  // Held by pointer, so moving a BuiltContent leaves the scene at its address.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  engine::ContentOrigins origins;

  // The live or template object at a slash path of names from a root, or null.
  engine::GameObject* Find(const std::string& path) const {
    const std::string root = path.substr(0, path.find('/'));
    // Live roots come first, so a live object wins over a template of the same name.
    for (const auto* roots : {&scene->Roots(), &scene->TemplateRoots()}) {
      for (engine::Transform* t : *roots) {
        if (t->gameObject().Name() != root) continue;
        if (root.size() == path.size()) return &t->gameObject();
        if (engine::Transform* child = t->Find(path.substr(root.size() + 1))) {
          return &child->gameObject();
        }
      }
    }
    return nullptr;
  }

  std::string ProblemText() const {
    std::string text;
    for (const auto& p : problems) text += p.ToString() + "\n";
    return text;
  }
};

inline BuiltContent BuildContent(const ContentFiles& files, const engine::ContentRegistry& registry) {
  BuiltContent built;
  engine::ContentLoader::Result loaded = engine::ContentLoader::LoadTexts(files);
  built.content = loaded.content;
  built.problems = std::move(loaded.problems);
  // The builder runs even after loader problems, so one broken file does not hide faults in the
  // others.
  engine::ContentProblems more =
      engine::ContentBuilder::Build(*built.content, registry, *built.scene, &built.origins);
  built.problems.insert(built.problems.end(), more.begin(), more.end());
  return built;
}

}  // namespace testing_support
