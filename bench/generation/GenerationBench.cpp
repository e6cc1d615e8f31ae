// Cost of a level build (track and obstacles, play mode, from an empty pool) at two sizes,
// with the ratio of the two measured in the same run; and of a 100 × 100 tile map with its
// reachability tests. Each figure prints a behaviour hash beside it, so that a faster build
// that lays something else is caught.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/generation/MapGenerator.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "tests/game/generation/TrackFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LevelSize {
  int pieces;
  int obstacles;
};
constexpr LevelSize kSmall{100, 200};
constexpr LevelSize kLarge{400, 800};

// A scene ready to build one level of `size`; the build itself is what is timed. Its
// runway generator holds a "Generated Runway" container, as an authored scene does: the
// scene files every new object at its root list before moving it under its parent, so
// hundreds of pieces laid at the root would make each later object cost more.
std::unique_ptr<TrackFixture::TrackScene> LevelScene(LevelSize size) {
  auto t = std::make_unique<TrackFixture::TrackScene>();
  t->scene.CreateObject(RunwayGenerator::kContainerName, &t->runway->transform());
  t->level->levelList = {TrackFixture::MakeLevel(*t->barrier, size.pieces, size.obstacles, 2024)};
  return t;
}

// Folds every laid position into one number: equal builds give equal hashes.
uint64_t Hash(uint64_t h, const engine::Vector3& v) {
  for (float f : {v.x, v.y, v.z}) {
    h ^= static_cast<uint64_t>(static_cast<int64_t>(f * 1000.0f)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h;
}

uint64_t LevelHash(const TrackFixture::TrackScene& t) {
  uint64_t h = 0;
  for (const Points& p : t.runway->Points) h = Hash(h, p.center[0]->transform().Position());
  const engine::Transform* container = t.obstacles->transform().Find(ObstacleGenerator::TileName);
  for (const engine::Transform* o : container->Children()) h = Hash(h, o->Position());
  return h;
}

struct MapRun {
  std::unique_ptr<engine::Scene> scene;
  MapGenerator* generator = nullptr;
};

MapRun MapScene() {
  MapRun run;
  run.scene = std::make_unique<engine::Scene>();
  run.generator = &run.scene->CreateObject("Map").AddComponent<MapGenerator>();
  run.generator->tileSize = 1;
  run.generator->oulinePercent = 0.1f;
  run.generator->tilePrefab = &run.scene->CreateTemplate("Tile").transform();
  run.generator->obstaclePrefab = &run.scene->CreateTemplate("Block").transform();
  return run;
}

Map BigMap() {
  Map m;
  m.mapSize = MapGenerator::TileItem(100, 100);
  m.obstaclePercent = 0.3f;
  m.seed = 7;
  return m;
}

void BM_BuildLevel(benchmark::State& state) {
  const LevelSize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  for (auto _ : state) {
    state.PauseTiming();
    auto t = LevelScene(size);
    state.ResumeTiming();
    t->level->BuildLevel();
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevel)->Args({kSmall.pieces, kSmall.obstacles})->Args({kLarge.pieces, kLarge.obstacles})
    ->Unit(benchmark::kMillisecond);

void BM_TileMap(benchmark::State& state) {
  MapRun run = MapScene();
  const Map m = BigMap();
  for (auto _ : state) run.generator->GenerateMap(m);
  state.counters["floodFills"] = run.generator->floodFillCount;
}
BENCHMARK(BM_TileMap)->Unit(benchmark::kMillisecond);

// The best of `runs` timings of `build` on a fresh `prepare()` each, in milliseconds.
template <class Prepare, class Build>
double BestMillis(int runs, Prepare&& prepare, Build&& build) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    auto subject = prepare();
    const auto start = Clock::now();
    build(subject);
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // The two sizes take turns, so that a busy moment of the machine falls on both.
  auto buildLevel = [](auto& t) { t->level->BuildLevel(); };
  double small = 1e30;
  double large = 1e30;
  for (int round = 0; round < 30; ++round) {
    small = std::min(small, BestMillis(1, [] { return LevelScene(kSmall); }, buildLevel));
    large = std::min(large, BestMillis(1, [] { return LevelScene(kLarge); }, buildLevel));
  }
  auto smallScene = LevelScene(kSmall);
  smallScene->level->BuildLevel();
  auto largeScene = LevelScene(kLarge);
  largeScene->level->BuildLevel();

  const double map = BestMillis(10, [] { return MapScene(); }, [](MapRun& r) { r.generator->GenerateMap(BigMap()); });
  MapRun mapRun = MapScene();
  mapRun.generator->GenerateMap(BigMap());
  const engine::Transform* mapContainer = mapRun.generator->transform().Find(MapGenerator::kContainerName);
  uint64_t mapHash = 0;
  for (const engine::Transform* c : mapContainer->Children()) mapHash = Hash(mapHash, c->Position());

  std::printf("\nLevel build, play mode from an empty pool (best of 30 each)\n");
  std::printf("%4d pieces, %4d obstacles %9.3f ms  (goal < 5 ms)  hash %016llx\n", kSmall.pieces,
              kSmall.obstacles, small, static_cast<unsigned long long>(LevelHash(*smallScene)));
  std::printf("%4d pieces, %4d obstacles %9.3f ms                 hash %016llx\n", kLarge.pieces,
              kLarge.obstacles, large, static_cast<unsigned long long>(LevelHash(*largeScene)));
  std::printf("ratio                      %9.2f     (goal 3.5 to 4.5)\n", large / small);
  std::printf("\nTile map 100 x 100, obstaclePercent 0.3 (best of 10)\n");
  std::printf("time                       %9.3f ms  (goal < 50 ms)\n", map);
  std::printf("flood fills                %9d\n", mapRun.generator->floodFillCount);
  std::printf("objects                    %9d     hash %016llx\n", mapContainer->ChildCount(),
              static_cast<unsigned long long>(mapHash));
  return 0;
}
