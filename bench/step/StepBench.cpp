// The physics and logic step, timed the same way in the native build and in the web build
// under node, so that the two stand side by side (scripts/web-bench.sh runs both in one go):
//   pile:  256 bodies, boxes and capsules, tumbling onto a floor: 500 frames of one 0.02 s
//          physics step each, through the engine's frame;
//   level: the default content's first level, started as the autoplay bot starts it:
//          1,200 frames of 1/60 s, the game's logic and the physics its level holds.
// Prints a line a scene, "name  µs-per-frame  hash": the best of several runs, and a pose
// hash of the scene at the end, so that a faster side that simulates something else shows.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "bench/support/BenchFigures.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/GameTypes.h"
#include "game/flow/MapManager.h"
#include "tests/support/PhysicsScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kRuns = bench_support::Runs(5);

struct Result {
  double seconds = 1e30;  // of all the frames
  int frames = 0;
  uint64_t hash = 0;
};

Result StepPile() {
  constexpr int kBodies = 256;
  constexpr int kFrames = 500;
  engine::Scene scene;
  testing_support::BuildBodyPile(scene, kBodies);
  engine::PhysicsWorld::Of(scene).SyncTransforms();  // Bullet's objects are built before timing
  const auto start = Clock::now();
  bench_support::MeasuredFrames("pile", kFrames, [&](int) { scene.Frame(0.02f); });
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.frames = kFrames;
  result.hash = testing_support::PoseHash(scene);
  return result;
}

Result PlayLevel(const engine::Content& content) {
  constexpr int kFrames = 1200;
  // The same draws every run, so that each run plays the same scene: the track comes from
  // the level's seed, the pads and idle phases from the run seed, and the looks from the
  // process-wide seed source.
  engine::SeedSource::SetSeed(1);
  engine::Scene scene;  // with a memory-only preference store: the first level every run
  scene.SetRunSeed(1);
  engine::PhysicsWorld::Of(scene).SetLayers(content.Layers().Collisions());
  scene.Load([&](engine::Scene& s) { engine::ContentBuilder::Build(content, GameTypes::Registry(), s); });
  scene.Frame(1.0f / 60.0f);  // the level is built on the first frame
  if (MapManager* holder = MapManager::instance(scene)) holder->GameStart();
  const auto start = Clock::now();
  bench_support::MeasuredFrames("level", kFrames, [&](int) { scene.Frame(1.0f / 60.0f); });
  Result result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.frames = kFrames;
  result.hash = testing_support::PoseHash(scene);
  return result;
}

void Print(const char* name, const Result& best) {
  std::printf("%-6s %10.2f us  %016llx\n", name, best.seconds * 1e6 / best.frames,
              static_cast<unsigned long long>(best.hash));
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path contentDir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(STRETCHER_SOURCE_DIR) / "content";
  const engine::ContentLoader::Result loaded = engine::ContentLoader::LoadFolder(contentDir);
  if (!loaded.content || !loaded.problems.empty()) {
    std::fprintf(stderr, "bench_step: the content in %s does not load; run `stretcher-run check`\n",
                 contentDir.generic_string().c_str());
    return 2;
  }

  Result pile;
  Result level;
  {
    engine::LogCapture quiet;  // the level's own log lines stay out of the figures
    for (int run = 0; run < kRuns; ++run) {  // interleaved, so both see the same machine
      const Result p = StepPile();
      if (p.seconds < pile.seconds) pile = p;
      const Result l = PlayLevel(*loaded.content);
      if (l.seconds < level.seconds) level = l;
    }
  }
  std::printf("# scene  per frame (best of %d)  pose hash\n", kRuns);
  Print("pile", pile);
  Print("level", level);
  return 0;
}
