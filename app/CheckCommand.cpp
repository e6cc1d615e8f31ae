/*
 * Loads the content folder and reports on stdout, closing with a summary line; problems give
 * kExitProblems, while warnings alone still give kExitDone.
 */
#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/GameContent.h"
#include "engine/content/ContentLoader.h"

int RunCheck(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  content.PrintProblems(stdout);
  const std::string folder = engine::ContentLoader::DisplayName(options.contentDir);
  if (!content.Ok()) {
    const size_t count = content.Problems().size();
    std::printf("%s: %zu problem%s\n", folder.c_str(), count, count == 1 ? "" : "s");
    return kExitProblems;
  }
  content.PrintWarnings(stdout);
  const size_t warnings = content.Warnings().size();
  // The joined warning text is a temporary that lives until printf returns, so its c_str() stays
  // valid.
  std::printf("%s: %zu files, no problems%s\n", folder.c_str(), content.Content()->Documents().size(),
              warnings == 0 ? "" : (", " + std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s")).c_str());
  return kExitDone;
}
