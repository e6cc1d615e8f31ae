// The headless frame of the game (logic, physics, animation, the casualties' bodies) with a
// stack on the stretcher while the runner steers from side to side, and with a crowd on the
// track around it (bench/support/CarriedPile.h builds the scene). The figure is ms a frame
// over two seconds at 60 frames a second, the best of a few runs, printed beside a hash of
// where the hips and the runner ended, so that a faster run that played something else
// shows, and the heap allocations a frame. Goals: under 2 ms with 20 carried and 50 around,
// and at most 20 allocations in its frames. bench/callgrind.sh prints the instructions a
// frame of each scenario.
//   bench_stack [SCENARIO] [--content DIR]   one scenario alone, by its index, to profile it
//   bench_stack pictures DIR                 the pile drawn at rest and in a hard swerve:
//                                            DIR/pile-at-rest.png, DIR/pile-swerving.png
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchArguments.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/CarriedPile.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Overlay.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/InjuredPerson.h"
#include "game/player/PlayerController.h"
#include "tests/support/allocations/AllocationCount.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
constexpr int kMeasuredFrames = 120;

using bench_support::Hash;

struct Scenario {
  const char* name;
  int stacked;  // casualties caught onto the stretcher first
  int around;   // casualties on the track around the runner, out of its way
  bool steers;  // from side to side; else straight on, the pile at rest on the stretcher
};

struct Figure {
  double ms = 1e30;
  uint64_t hash = 0;
  int carried = 0;
  int64_t medianAllocations = 0;  // of the measured frames
  int64_t mostAllocations = 0;
  double settled = 0.0;
};

Figure Run(const GameContent& content, const Scenario& scenario) {
  Figure best;
  for (int run = 0; run < bench_support::Runs(kRuns); ++run) {
    engine::Scene scene;
    const bench_support::CarriedPile pile =
        bench_support::BuildCarriedPile(scene, content, scenario.stacked, scenario.around);
    if (!pile.runner) {
      std::fprintf(stderr, "bench_stack: %s\n", pile.error.c_str());
      std::exit(2);
    }
    PlayerController* runner = pile.runner;
    const float straight = runner->moveDistance;
    std::vector<int64_t> allocations;
    allocations.reserve(kMeasuredFrames);
    const auto start = Clock::now();
    testing_support::allocations::Start();
    bench_support::MeasuredFrames(scenario.name, kMeasuredFrames, [&](int i) {
      const int64_t before = testing_support::allocations::SoFar();
      runner->moveDistance = scenario.steers ? bench_support::PileSteering(i) : straight;
      scene.Frame(bench_support::kPileFrame);
      allocations.push_back(testing_support::allocations::SoFar() - before);
    });
    testing_support::allocations::Stop();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kMeasuredFrames;
    uint64_t hash = 1469598103934665603ull;
    for (const engine::Ref<CarriedCasualty>& ref : runner->injureds) {
      if (const auto* p = dynamic_cast<const InjuredPerson*>(ref.Get()); p && p->bodyRig) {
        const engine::Vector3 at = p->bodyRig->Position();
        hash = Hash(Hash(hash, at.y), at.z);
      }
    }
    hash = Hash(Hash(hash, runner->transform().Position().x), runner->transform().Position().z);
    std::sort(allocations.begin(), allocations.end());
    if (ms < best.ms) {
      best = {ms, hash, runner->InjuredCount(), allocations[allocations.size() / 2], allocations.back(), pile.settled};
    }
  }
  return best;
}

// Seven casualties caught and come to rest on the stretcher, drawn from the game's camera
// into an offscreen window of a phone's shape: running straight on, and then a fifth of a
// second into a hard swerve to the side.
int Pictures(const GameContent& content, const std::filesystem::path& folder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.width = 540;
  settings.height = 960;
  settings.hidden = true;
  settings.vsync = false;
  std::string error;
  const std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_stack: %s\n", error.c_str());
    return 2;
  }
  engine::Scene scene;
  scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
  engine::Renderer::Settings drawing;
  drawing.quality = engine::RenderQuality::High;
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window, drawing);
  const bench_support::CarriedPile pile = bench_support::BuildCarriedPile(scene, content, 7, 0);
  if (!pile.runner) {
    std::fprintf(stderr, "bench_stack: %s\n", pile.error.c_str());
    return 2;
  }
  const auto shoot = [&](const char* name) {
    engine::Camera* camera = engine::Camera::Main(scene);
    if (!camera) return false;
    renderer.Draw(camera->View(), &engine::Overlay::Of(scene).BuildDrawList());
    const std::filesystem::path file = folder / name;
    std::string why;
    if (!renderer.ReadPixels().SavePng(file, &why)) {
      std::fprintf(stderr, "bench_stack: %s\n", why.c_str());
      return false;
    }
    std::printf("bench_stack: %s, %d carried\n", file.string().c_str(), pile.runner->InjuredCount());
    return true;
  };
  const float straight = pile.runner->moveDistance;
  for (int i = 0; i < 30; ++i) scene.Frame(bench_support::kPileFrame);
  if (!shoot("pile-at-rest.png")) return 2;
  pile.runner->moveDistance = straight + 2.5f;
  for (int i = 0; i < 12; ++i) scene.Frame(bench_support::kPileFrame);
  if (!shoot("pile-swerving.png")) return 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::LogCapture quiet;  // the game's own log lines stay out of the figures
  const bench_support::BenchArguments args = bench_support::ParseArguments(argc, argv, "bench_stack", "[SCENARIO]");
  const int usable = bench_support::UsableCores();
  std::printf("# %d of %u cores; ms a frame, best of %d runs of %d frames; heap allocations a frame\n", usable,
              std::thread::hardware_concurrency(), bench_support::Runs(kRuns), kMeasuredFrames);
  const GameContent content = GameContent::Load(args.contentDir);
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    return 2;
  }
  const Scenario scenarios[] = {
      {"empty stretcher", 0, 0, true},
      {"20 on the stretcher", 20, 0, true},
      {"50 around, none carried", 0, 50, true},
      {"20 on the stretcher, 50 around", 20, 50, true},
      {"20 on the stretcher, straight on", 20, 0, false},
  };
  if (!args.positional.empty() && args.positional[0] == "pictures") {
    if (args.positional.size() < 2) {
      std::fprintf(stderr, "usage: bench_stack pictures DIR\n");
      return 2;
    }
    return Pictures(content, args.positional[1]);
  }
  const int only = args.positional.empty() ? -1 : bench_support::WholeNumber(args.positional[0], "bench_stack", "[SCENARIO]");
  if (only >= static_cast<int>(std::size(scenarios))) {
    std::fprintf(stderr, "bench_stack: no scenario %d (0 to %zu)\n", only, std::size(scenarios) - 1);
    return 2;
  }
  const bool counts = testing_support::allocations::Available();
  bool met = true;
  Figure figures[std::size(scenarios)];
  for (int i = 0; i < static_cast<int>(std::size(scenarios)); ++i) {
    if (only >= 0 && i != only) continue;
    const Scenario& s = scenarios[i];
    const Figure f = Run(content, s);
    figures[i] = f;
    const bool goal = s.stacked == 20 && s.around == 50;
    const bool ok = f.ms < 2.0 && (!counts || f.medianAllocations <= 20);
    if (goal) met = met && ok;
    std::printf("%-34s %8.3f ms   %2d carried (at rest after %4.1f s)   hash %016llx", s.name, f.ms, f.carried,
                f.settled, static_cast<unsigned long long>(f.hash));
    if (counts) {
      std::printf("   allocations %4lld (most %lld)", static_cast<long long>(f.medianAllocations),
                  static_cast<long long>(f.mostAllocations));
    }
    if (goal) std::printf("   goal < 2 ms, <= 20 allocations: %s", ok ? "met" : "MISSED");
    std::printf("\n");
  }
  if (only < 0) {
    // What each carried casualty adds to the frame, over the empty stretcher.
    const double empty = figures[0].ms;
    std::printf("each carried casualty: %.1f us a frame while the runner steers, %.1f us at rest (straight on)\n",
                (figures[1].ms - empty) * 1e3 / 20.0, (figures[4].ms - empty) * 1e3 / 20.0);
  }
  return met ? 0 : 1;
}
