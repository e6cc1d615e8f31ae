#include <cstdio>

#include "app/Commands.h"
#include "app/GameContent.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"

int RunAutoplay(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::fprintf(stderr, "stretcher-run: the content in %s has problems (listed above); "
                         "`stretcher-run check` lists them too\n",
                 options.contentDir.generic_string().c_str());
    return kExitUsage;
  }
  engine::PrefStore prefs(options.prefsFile.value_or(engine::PrefStore::DefaultPath()));
  engine::Scene scene(&prefs);
  content.ApplyLayers(scene);
  scene.Load(content.Builder());

  const float frameDelta = 1.0f / 60.0f;
  long frames = 0;
  while (scene.time().time < options.seconds) {
    scene.Frame(frameDelta);
    ++frames;
  }
  const LevelController* level = LevelController::instance.Get();
  std::printf("autoplay: %ld frames, %.2f s of game time, level index %d\n", frames,
              static_cast<double>(scene.time().time), level ? level->levelIndex : -1);
  return kExitDone;
}
