#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/bot/AutoplayBot.h"
#include "game/player/PlayerController.h"

// What the game's benchmarks share: the default game loaded into a scene of their own and
// played up to the moment the runner sets off.
namespace bench_support {

// Loads `content` into `scene` on level `level` and lets the bot tap START and sit through
// the opening drive at 60 frames a second; the runner, running, or null when it never ran.
inline PlayerController* TryStartRunning(engine::Scene& scene, const GameContent& content, int level) {
  constexpr double kFrame = 1.0 / 60.0;
  content.ApplyLayers(scene);
  scene.Load(content.Builder());
  LevelController::instance(scene)->levelIndex = level;
  AutoplayBot bot(scene, 600.0);
  for (int i = 0; i < 60 * 30; ++i) {
    scene.Frame(kFrame);
    bot.AfterFrame();
    const PlayerController* runner = PlayerController::instance(scene);
    if (runner && runner->running) break;
  }
  PlayerController* runner = PlayerController::instance(scene);
  return runner && runner->running ? runner : nullptr;
}

// The same; a game whose runner never runs ends the benchmark `name` with status 2.
inline PlayerController& StartRunning(engine::Scene& scene, const GameContent& content, int level,
                                      const char* name) {
  PlayerController* runner = TryStartRunning(scene, content, level);
  if (!runner) {
    std::fprintf(stderr, "%s: the runner never ran\n", name);
    std::exit(2);
  }
  return *runner;
}

// Hides everything the level placed on its track (obstacles, hazards, floors and its
// casualties), so that a benchmark measures only what it puts there itself.
inline void ClearTrack(engine::Scene& scene) {
  const auto* placer = scene.FindObjectOfType<ObstacleGenerator>();
  if (engine::Transform* laid = placer ? placer->transform().Find(ObstacleGenerator::TileName) : nullptr) {
    for (int i = 0; i < laid->ChildCount(); ++i) laid->GetChild(i)->gameObject().SetActive(false);
  }
}

// The casualty templates of the loaded content, as the levels place them.
inline std::vector<engine::GameObject*> CasualtyTemplates(engine::Scene& scene) {
  std::vector<engine::GameObject*> kinds;
  for (engine::Transform* root : scene.TemplateRoots()) {
    if (root->gameObject().GetComponentInChildren<InjuredPerson>(true)) kinds.push_back(&root->gameObject());
  }
  return kinds;
}

}  // namespace bench_support
