#include "app/CommandSupport.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/InternalError.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"

bool ContentUsable(const GameContent& content, const AppOptions& options) {
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::fprintf(stderr, "stretcher-run: the content in %s has problems (listed above); "
                         "`stretcher-run check` lists them too\n",
                 options.contentDir.generic_string().c_str());
    return false;
  }
  content.PrintWarnings(stderr);
  return true;
}

LevelController* ChooseLevel(engine::Scene& scene, std::optional<int> level, std::string_view command,
                             bool needsBuilders) {
  LevelController* controller = LevelController::instance(scene);
  if (needsBuilders && (!controller || !controller->map || !controller->obstacleCtrl)) {
    const std::string name(command);
    std::fprintf(stderr, "stretcher-run: %s needs a LevelController whose \"map\" and "
                         "\"obstacleCtrl\" are set; the content has none\n", name.c_str());
    return nullptr;
  }
  if (!level) return controller;
  const int count = controller ? static_cast<int>(controller->levelList.size()) : 0;
  if (*level >= count) {
    std::fprintf(stderr, "stretcher-run: there is no level %d; the content has %d (0 to %d)\n",
                 *level, count, count - 1);
    return nullptr;
  }
  // The level is built from this index (on the first frame, or by the caller).
  controller->levelIndex = *level;
  return controller;
}

void FrameOrEvidence(engine::Scene& scene, double deltaTime) {
  try {
    scene.Frame(deltaTime);
  } catch (const std::exception& e) {
    engine::InternalError::Report(e.what());
    throw;
  }
}
