#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/content/Content.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

// A content folder as every command takes it: loaded, built once into a scratch scene and
// checked there (field values, references, and the game's own checks), before any scene
// runs.
class GameContent {
 public:
  static GameContent Load(const std::filesystem::path& folder);

  bool Ok() const { return _content && _problems.empty(); }
  const engine::Content* Content() const { return _content.get(); }
  const engine::ContentProblems& Problems() const { return _problems; }
  // One problem a line.
  void PrintProblems(std::FILE* out) const;

  // Builds the content into the scene it is given: for Scene::Load, which calls it again
  // at every reload. Only for content that is Ok().
  engine::Scene::Builder Builder() const;
  // Gives a scene's physics the content's layer collision matrix (the builder does too).
  void ApplyLayers(engine::Scene& scene) const;

 private:
  std::shared_ptr<const engine::Content> _content;
  engine::ContentProblems _problems;
};
