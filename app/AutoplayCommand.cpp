#include <cstdio>
#include <memory>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/common/DictPool.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"

namespace {

// The game spine built in code: the level controller with two levels, the game-state
// holder and the pool. There is no runway generator yet, so the build reports it.
void BuildSpine(engine::Scene& scene) {
  auto& flow = scene.CreateObject("Level");
  auto& level = flow.AddComponent<LevelController>();
  level.deleteAll = false;
  for (int i = 0; i < 2; ++i) {
    LevelItem item;
    item.levelname = "Level " + std::to_string(i + 1);
    item.map.length = 10 + 5 * i;
    item.map.seed = 100 + i;
    level.levelList.push_back(item);
  }
  auto& holder = scene.CreateObject("Game").AddComponent<MapManager>();
  level.gameCtrl = &holder;
  scene.CreateObject("Pool").AddComponent<DictPool>();
}

}  // namespace

int RunAutoplay(const AppOptions& options) {
  engine::PrefStore prefs(options.prefsFile.value_or(engine::PrefStore::DefaultPath()));
  engine::Scene scene(&prefs);
  scene.Load(BuildSpine);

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
