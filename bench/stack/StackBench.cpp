// The headless frame of the game (logic, physics, animation, the casualties' bodies) with a
// stack on the stretcher while the runner steers from side to side, and with a crowd on the
// track around it. The default game on its longest level, started by the bot's tap, its
// obstacles cleared away so that nothing but the scenario happens; the stack is made of
// real catches of the default casualty templates, one a metre along the runner's way. The
// figure is ms a frame over two seconds of steering at 60 frames a second, the best of a
// few runs, printed beside a hash of where the hips and the runner ended, so that a faster
// run that played something else shows. Goal: under 4 ms in every scenario.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <vector>

#include "bench/support/BenchFigures.h"
#include "bench/support/RunningGame.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/common/DictPool.h"
#include "game/player/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRuns = 3;
constexpr int kMeasuredFrames = 120;
constexpr int kLongestLevel = 9;
constexpr float kSideLanes[] = {-2.6f, 2.6f};  // out of reach of a runner steering ±1

using bench_support::Hash;

struct Scenario {
  const char* name;
  int stacked;  // casualties caught onto the stretcher first
  int around;   // casualties on the track around the runner, out of its way
};

struct Figure {
  double ms = 1e30;
  uint64_t hash = 0;
  int carried = 0;
};

void Fail(const char* why) {
  std::fprintf(stderr, "bench_stack: %s\n", why);
  std::exit(2);
}

Figure Run(const GameContent& content, const Scenario& scenario) {
  Figure best;
  for (int run = 0; run < kRuns; ++run) {
    engine::Scene scene;
    PlayerController* runner = &bench_support::StartRunning(scene, content, kLongestLevel, "bench_stack");
    // From here on the scenario steers, not the bot; the level's own obstacles go.
    bench_support::ClearTrack(scene);
    const std::vector<engine::GameObject*> kinds = bench_support::CasualtyTemplates(scene);
    if (kinds.empty()) Fail("no casualty templates");
    const float x = runner->transform().Position().x;
    runner->moveDistance = x;
    // Past the chaser, which stands up the track where it struck the opening victim: a
    // casualty it has passed by 4 units dies.
    const DeathFollower* chaser = DeathFollower::instance(scene);
    const float z0 = std::max(runner->transform().Position().z, chaser ? chaser->transform().Position().z : 0.0f) + 4.0f;
    for (int i = 0; i < scenario.stacked; ++i) {
      engine::GameObject& made = DictPool::instance(scene)->Create(*kinds[static_cast<size_t>(i) % kinds.size()]);
      made.transform().SetPosition({x, 0.0f, z0 + static_cast<float>(i)});
    }
    for (int i = 0; i < 60 * 20 && runner->InjuredCount() < scenario.stacked; ++i) scene.Frame(kFrame);
    if (runner->InjuredCount() < scenario.stacked) Fail("the stack was never caught");
    for (int i = 0; i < 60; ++i) scene.Frame(kFrame);  // the last drop settles
    const float zr = runner->transform().Position().z;
    for (int i = 0; i < scenario.around; ++i) {
      engine::GameObject& made = DictPool::instance(scene)->Create(*kinds[static_cast<size_t>(i) % kinds.size()]);
      made.transform().SetPosition({kSideLanes[i % 2], 0.0f, zr - 8.0f + 1.2f * static_cast<float>(i / 2)});
    }
    const auto start = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
      runner->moveDistance = (i / 30) % 2 == 0 ? 1.0f : -1.0f;
      scene.Frame(kFrame);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kMeasuredFrames;
    uint64_t hash = 1469598103934665603ull;
    for (const engine::Ref<CarriedCasualty>& ref : runner->injureds) {
      if (const auto* p = dynamic_cast<const InjuredPerson*>(ref.Get()); p && p->bodyRig) {
        const engine::Vector3 at = p->bodyRig->Position();
        hash = Hash(Hash(hash, at.y), at.z);
      }
    }
    hash = Hash(Hash(hash, runner->transform().Position().x), runner->transform().Position().z);
    if (ms < best.ms) best = {ms, hash, runner->InjuredCount()};
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  engine::LogCapture quiet;  // the game's own log lines stay out of the figures
  const int usable = bench_support::UsableCores();
  std::printf("# %d of %u cores; ms a frame while the runner steers, best of %d runs of %d frames\n", usable,
              std::thread::hardware_concurrency(), kRuns, kMeasuredFrames);
  const GameContent content = GameContent::Load(STRETCHER_SOURCE_DIR "/content");
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    return 2;
  }
  const Scenario scenarios[] = {
      {"empty stretcher", 0, 0},
      {"20 on the stretcher", 20, 0},
      {"50 around, none carried", 0, 50},
      {"20 on the stretcher, 50 around", 20, 50},
  };
  // One scenario alone, by its index, to profile it.
  const int only = argc > 1 ? std::atoi(argv[1]) : -1;
  bool met = true;
  for (int i = 0; i < static_cast<int>(std::size(scenarios)); ++i) {
    if (only >= 0 && i != only) continue;
    const Scenario& s = scenarios[i];
    const Figure f = Run(content, s);
    const bool ok = f.ms < 4.0;
    met = met && ok;
    std::printf("%-32s %8.3f ms   %2d carried at the end   hash %016llx   goal < 4: %s\n", s.name, f.ms, f.carried,
                static_cast<unsigned long long>(f.hash), ok ? "met" : "MISSED");
  }
  return met ? 0 : 1;
}
