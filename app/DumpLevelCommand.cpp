#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/GameContent.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/generation/LevelDump.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

// Builds level N of the content as the game does at scene load (play mode, from the pool)
// and prints it; no frame runs, so nothing moves or draws afterwards.
int RunDumpLevel(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::fprintf(stderr, "stretcher-run: the content in %s has problems (listed above)\n",
                 options.contentDir.generic_string().c_str());
    return kExitUsage;
  }
  // A memory-only preference store: dumping never touches the player's progress.
  engine::Scene scene;
  content.ApplyLayers(scene);
  scene.Load(content.Builder());

  LevelController* controller = LevelController::instance.Get();
  if (!controller || !controller->map || !controller->obstacleCtrl) {
    std::fprintf(stderr, "stretcher-run: dump-level needs a LevelController whose \"map\" and "
                         "\"obstacleCtrl\" are set; the content has none\n");
    return kExitUsage;
  }
  const auto count = static_cast<int>(controller->levelList.size());
  if (options.level >= count) {
    std::fprintf(stderr, "stretcher-run: there is no level %d; the content has %d (0 to %d)\n",
                 options.level, count, count - 1);
    return kExitUsage;
  }
  controller->levelIndex = options.level;
  controller->BuildLevel();
  const LevelItem& level = controller->levelList[static_cast<size_t>(options.level)];
  const std::string text = LevelDump::Write(options.level, level, *controller->map, *controller->obstacleCtrl);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitDone;
}
