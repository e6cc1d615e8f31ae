#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/ContentProblem.h"
#include "engine/scene/Scene.h"

// A content folder as every command takes it: loaded, built once into a scratch scene and
// checked there before any scene runs: the field values and references, what components
// refuse as they wake (placed at the component in its file), and the game's own checks
// (ContentChecks), which build every level and the scenery and wake a copy of every
// template. Content that is Ok() builds and plays as it was checked.
class GameContent {
 public:
  static GameContent Load(const std::filesystem::path& folder);
  // The same for texts given as (file name, text) pairs, as if they were a folder's files
  // in that order: for tests and tools. `folder` names the content in problems that have
  // no file of their own.
  static GameContent FromTexts(const std::vector<std::pair<std::string, std::string>>& files,
                               const std::string& folder = "content");

  bool Ok() const { return _content && _problems.empty(); }
  const engine::Content* Content() const { return _content.get(); }
  std::shared_ptr<const engine::Content> Shared() const { return _content; }
  const engine::ContentProblems& Problems() const { return _problems; }
  // What plays but not as meant (ContentChecks::Warnings); never stops the game.
  const engine::ContentProblems& Warnings() const { return _warnings; }
  // One warning a line, each after "warning: ".
  void PrintWarnings(std::FILE* out) const;
  // One problem a line.
  void PrintProblems(std::FILE* out) const;
  std::string ProblemText() const;

  // Builds the content into the scene it is given: for Scene::Load, which calls it again
  // at every reload. Only for content that is Ok().
  engine::Scene::Builder Builder() const;
  // Gives a scene's physics the content's layer collision matrix (the builder does too).
  void ApplyLayers(engine::Scene& scene) const;
  // A hash of what the content says (each file's name within the folder and its values, not
  // its layout or whitespace), to tell whether a replay was recorded on this content.
  uint64_t Hash() const;

 private:
  void Check(const std::string& folder);

  std::shared_ptr<const engine::Content> _content;
  engine::ContentProblems _problems;
  engine::ContentProblems _warnings;
};
