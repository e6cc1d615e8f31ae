#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentOrigins.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// Content texts loaded and built into a scene with the types one engine module registers,
// for the tests of that module's content (link engine_content and the module). The load's
// and the build's problems are in `problems`; the module's own checks run on `scene`.
struct BuiltContent {
  engine::ContentRegistry registry;
  std::shared_ptr<const engine::Content> content;
  engine::ContentProblems problems;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  engine::ContentOrigins origins;

  BuiltContent(const std::vector<std::pair<std::string, std::string>>& files,
               const std::function<void(engine::ContentRegistry&)>& registerTypes) {
    registerTypes(registry);
    auto loaded = engine::ContentLoader::LoadTexts(files);
    content = loaded.content;
    problems = std::move(loaded.problems);
    if (!content) return;
    auto built = engine::ContentBuilder::Build(*content, registry, *scene, &origins);
    problems.insert(problems.end(), built.begin(), built.end());
  }

  // A committed content file as (name, text), e.g. File("characters.json").
  static std::pair<std::string, std::string> File(const std::string& name) {
    return {"content/" + name, ReadFile(SourceDir() / "content" / name)};
  }

  // The first template root of that name; null when none.
  engine::GameObject* Template(const std::string& name) const {
    for (engine::Transform* root : scene->TemplateRoots()) {
      if (root->gameObject().Name() == name) return &root->gameObject();
    }
    return nullptr;
  }

  static std::string Text(const engine::ContentProblems& list) {
    std::string text;
    for (const auto& p : list) text += p.ToString() + "\n";
    return text;
  }
};

}  // namespace testing_support
