#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/ContentProblem.h"

namespace engine {

// Reads a content folder: every file ending in ".json" directly in it, in name order, so
// that anyone can add a file without touching the others. Each file is a JSON object:
//   "$schema"           optional, for editors; not read
//   "layers"            { "Player": 8, ... }: layer names (layer 0 is "Default")
//   "ignoreCollisions"  [ ["Casualty", "Casualty"], ... ]: layer pairs that pass through
//   "physics"           { "substeps": 2, ... }: the physics settings, in one file at most
//   "objects"           the game objects of the scene
//   "templates"         objects outside the scene, only ever copied
// The objects themselves are read when a scene is built from the content (ContentBuilder).
//
// Only regular files inside the folder are read: a link is followed when it leads to a file
// inside the folder, and a link that leads outside, a broken link, a link loop, or a
// folder, pipe or device named *.json is a problem that names the file. Each file may hold
// kMaxFileSize bytes and the folder kMaxFolderSize in all.
class ContentLoader {
 public:
  static constexpr size_t kMaxFileSize = size_t{4} << 20;
  static constexpr size_t kMaxFolderSize = size_t{16} << 20;

  struct Result {
    std::shared_ptr<const Content> content;  // null only when the folder cannot be read
    ContentProblems problems;                // every problem found, in file order
  };

  // Files are named in messages by their path as given (relative to the working folder
  // when they lie inside it). Never throws.
  static Result LoadFolder(const std::filesystem::path& folder);
  // The same for texts given as (file name, text) pairs, as if they were the folder's
  // files in that order: for tests and tools.
  static Result LoadTexts(const std::vector<std::pair<std::string, std::string>>& files);

  // A path as messages show it: relative to the working folder when inside it.
  static std::string DisplayName(const std::filesystem::path& file);

 private:
  static Result Assemble(std::vector<std::unique_ptr<JsonDocument>> documents,
                         std::vector<std::string> unread, ContentProblems problems);
};

}  // namespace engine
