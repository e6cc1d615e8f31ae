#include <cstdio>
#include <string>

#include "app/CommandSupport.h"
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
  if (!ContentUsable(content, options)) return kExitUsage;
  // A memory-only preference store: dumping never touches the player's progress.
  engine::Scene scene;
  content.ApplyLayers(scene);
  scene.Load(content.Builder());

  LevelController* controller = ChooseLevel(scene, options.level, "dump-level", true);
  if (!controller) return kExitUsage;
  controller->BuildLevel();
  const LevelItem& level = controller->levelList[static_cast<size_t>(options.level)];
  const std::string text = LevelDump::Write(options.level, level, *controller->map, *controller->obstacleCtrl);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitDone;
}
