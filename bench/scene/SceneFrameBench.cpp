// Frame cost of a scene of 10,000 objects with one behaviour each, against a plain loop of
// virtual calls over the same behaviours, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/scene/Scene.h"

namespace {

constexpr int kObjects = 10000;

class Mover final : public engine::Behaviour {
  ENGINE_COMPONENT(Mover)
 public:
  float position = 0.0f;
  float velocity = 1.0f;
  void FixedUpdate() override { velocity += 0.001f; }
  void Update() override { position += velocity * 0.016f; }
};

struct Fixture {
  Fixture() {
    scene.Load([&](engine::Scene& s) {
      for (int i = 0; i < kObjects; ++i) movers.push_back(&s.CreateObject("m").AddComponent<Mover>());
    });
    scene.Frame(0.02f);  // everything has started
  }
  engine::Scene scene;
  std::vector<engine::Behaviour*> movers;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// One frame of exactly one physics step: FixedUpdate and Update of every behaviour.
void BM_SceneFrame(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) f.scene.Frame(0.02f);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    for (engine::Behaviour* b : f.movers) b->FixedUpdate();
    for (engine::Behaviour* b : f.movers) b->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

// A copy of a template of one root and 20 children, a behaviour on each, made live and
// destroyed again: the cost of the creation and destruction hooks and of the bookkeeping
// that keeps them paired while hooks may change the hierarchy.
constexpr int kCopyChildren = 20;

engine::GameObject& CopyTemplate(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateTemplate("crate");
  root.AddComponent<Mover>();
  for (int i = 0; i < kCopyChildren; ++i) {
    scene.CreateTemplate("part", &root.transform()).AddComponent<Mover>();
  }
  return root;
}

void BM_InstantiateAndDestroyImmediate(benchmark::State& state) {
  engine::Scene scene;
  engine::GameObject& original = CopyTemplate(scene);
  for (auto _ : state) {
    engine::GameObject& copy = scene.Instantiate(original);
    scene.DestroyImmediate(copy);
    scene.Frame(0.0f);  // frees what was destroyed
  }
  state.SetItemsProcessed(state.iterations() * (kCopyChildren + 1));
}
BENCHMARK(BM_InstantiateAndDestroyImmediate);

// The best of several timed batches, for the printed ratio.
template <class F>
double BestMicros(F&& body) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int run = 0; run < 15; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) body();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 20.0;
    best = std::min(best, us);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Fixture& f = Shared();
  const double scene = BestMicros([&] { f.scene.Frame(0.02f); });
  const double plain = BestMicros([&] {
    for (engine::Behaviour* b : f.movers) b->FixedUpdate();
    for (engine::Behaviour* b : f.movers) b->Update();
    benchmark::ClobberMemory();
  });
  double hash = 0.0;
  for (engine::Behaviour* b : f.movers) hash += static_cast<Mover*>(b)->position;
  std::printf("\n%d behaviours, one physics step per frame (best of 15 batches)\n", kObjects);
  std::printf("scene frame        %9.1f us\n", scene);
  std::printf("plain virtual loop %9.1f us\n", plain);
  std::printf("ratio              %9.2f  (goal <= 2.00)\n", scene / plain);
  std::printf("state sum          %9.3e\n", hash);
  return 0;
}
