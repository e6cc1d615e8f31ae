#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/RunningGame.h"
#include "engine/core/SeededRandom.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "engine/ragdoll/Puppet.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/DictPool.h"
#include "game/player/PlayerController.h"

// The default game on its longest level, started by the bot's tap, its obstacles cleared
// away, with a pile of real catches of the default casualty templates on the stretcher
// (one a metre along the runner's way) and a crowd standing on the track beside its way,
// out of its reach: the scene the stack benchmark times and the allocation test counts.
namespace bench_support {

struct CarriedPile {
  PlayerController* runner = nullptr;
  std::string error;      // why the scene could not be set up; empty when it was
  double settled = 0.0;  // seconds the pile took to come to rest after the last catch
};

constexpr int kPileLevel = 9;
constexpr double kPileFrame = 1.0 / 60.0;

// Where the runner steers in frame `i` of the measured frames: from side to side, half a
// second each way, as a player dodges.
inline float PileSteering(int i) { return (i / 30) % 2 == 0 ? 1.0f : -1.0f; }

inline CarriedPile BuildCarriedPile(engine::Scene& scene, const GameContent& content, int stacked, int around) {
  constexpr float kSideLanes[] = {-2.6f, 2.6f};  // out of reach of a runner steering ±1
  // The same draws every time, so that each run plays the same scene: the track comes from
  // the level's seed, the looks and idle phases from the run's.
  engine::SeedSource::SetSeed(1);
  scene.SetRunSeed(1);
  CarriedPile pile;
  pile.runner = TryStartRunning(scene, content, kPileLevel);
  PlayerController* runner = pile.runner;
  if (!runner) return {nullptr, "the runner never ran"};
  // From here on the scenario steers, not the bot; the level's own obstacles go.
  ClearTrack(scene);
  const std::vector<engine::GameObject*> kinds = CasualtyTemplates(scene);
  if (kinds.empty()) return {nullptr, "no casualty templates"};
  const float x = runner->transform().Position().x;
  runner->moveDistance = x;
  // Past the chaser, which stands up the track where it struck the opening victim: a
  // casualty it has passed by 4 units dies.
  const DeathFollower* chaser = DeathFollower::instance(scene);
  const float z0 = std::max(runner->transform().Position().z, chaser ? chaser->transform().Position().z : 0.0f) + 4.0f;
  for (int i = 0; i < stacked; ++i) {
    engine::GameObject& made = DictPool::instance(scene)->Create(*kinds[static_cast<size_t>(i) % kinds.size()]);
    made.transform().SetPosition({x, 0.0f, z0 + static_cast<float>(i)});
  }
  for (int i = 0; i < 60 * 20 && runner->InjuredCount() < stacked; ++i) scene.Frame(kPileFrame);
  if (runner->InjuredCount() < stacked) return {nullptr, "the stack was never caught"};
  // The last drop settles, and the pile comes to rest on the stretcher (within 20 s).
  const auto resting = [&] {
    for (const engine::Ref<CarriedCasualty>& ref : runner->injureds) {
      const auto* p = dynamic_cast<const InjuredPerson*>(ref.Get());
      if (p && p->puppet && !p->puppet->IsResting()) return false;
    }
    return true;
  };
  int frames = 0;
  for (; frames < 60 || (frames < 60 * 20 && !resting()); ++frames) scene.Frame(kPileFrame);
  pile.settled = frames * kPileFrame;
  const float zr = runner->transform().Position().z;
  for (int i = 0; i < around; ++i) {
    engine::GameObject& made = DictPool::instance(scene)->Create(*kinds[static_cast<size_t>(i) % kinds.size()]);
    made.transform().SetPosition({kSideLanes[i % 2], 0.0f, zr - 8.0f + 1.2f * static_cast<float>(i / 2)});
  }
  return pile;
}

}  // namespace bench_support
