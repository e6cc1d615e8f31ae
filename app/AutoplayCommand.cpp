#include <cmath>
#include <cstdio>

#include "app/Commands.h"
#include "app/GameContent.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/RunwayGenerator.h"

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

  // The bot's part so far: it presses start once the level is built (the first frame),
  // then lets the game run. Frames are counted, so the run ends after exactly this many
  // however game time is summed.
  constexpr int kFramesPerSecond = 60;
  const float frameDelta = 1.0f / kFramesPerSecond;
  const auto total = static_cast<long>(std::ceil(options.seconds * kFramesPerSecond));
  long frames = 0;
  while (frames < total) {
    scene.Frame(frameDelta);
    ++frames;
    if (frames == 1) {
      if (MapManager* holder = MapManager::instance.Get()) holder->GameStart();
    }
  }

  // The level the build took, which is not the stored index when that names no level.
  const LevelController* level = LevelController::instance.Get();
  const MapManager* holder = MapManager::instance.Get();
  const RunwayGenerator* runway = RunwayGenerator::instance.Get();
  const LevelItem* built = holder && holder->nowLevel ? &*holder->nowLevel : nullptr;
  std::printf("autoplay: level %d \"%s\": %zu pieces laid; %ld frames, %.2f s of game time; "
              "game %s\n",
              level ? level->builtIndex : -1, built ? built->levelname.c_str() : "(not built)",
              runway ? runway->Points.size() : 0, frames, static_cast<double>(scene.time().time),
              holder && holder->running ? "running" : "not running");
  return kExitDone;
}
