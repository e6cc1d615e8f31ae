// The headless frame of the game (logic, physics, animation, the casualties' bodies) with a
// crowd of 10, 50 and 200 casualties on the track ahead of the runner two seconds into its
// run (the chaser following, too far behind to reach them meanwhile), copies of the
// default content's casualty templates from the pool, three to a row across the lanes,
// a metre between rows. The figure is ms a frame over two seconds of a run at 60 frames a
// second, the best of a few runs. Goals: under 4 ms with 50, and no worse than linear:
// 200 at most 4.5 times 50. Each figure is printed beside a hash of where the casualties
// and the runner ended, so that a faster run that played something else shows.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchArguments.h"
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
constexpr int kWarmFrames = 10;
constexpr int kMeasuredFrames = 120;
constexpr int kRunUpFrames = 120;
constexpr int kLongestLevel = 9;  // room for 200 ahead of the runner
constexpr float kLanes[] = {-2.3f, 0.0f, 2.3f};

using bench_support::Hash;

struct Figure {
  double ms = 1e30;
  uint64_t hash = 0;
  int alive = 0;
};

// The default game on its longest level, started by the bot's tap, the runner running.
Figure Crowd(const GameContent& content, int count) {
  Figure best;
  for (int run = 0; run < bench_support::Runs(kRuns); ++run) {
    engine::Scene scene;
    PlayerController* runner = &bench_support::StartRunning(scene, content, kLongestLevel, "bench_casualties");
    // Mid-run: the chaser has set off behind the runner. The level's own obstacles and
    // casualties go, so that the count is every casualty on the track.
    for (int i = 0; i < kRunUpFrames; ++i) scene.Frame(kFrame);
    bench_support::ClearTrack(scene);
    // The casualty templates, as the levels place them.
    const std::vector<engine::GameObject*> kinds = bench_support::CasualtyTemplates(scene);
    std::vector<engine::Ref<engine::GameObject>> crowd;
    const float z0 = runner->transform().Position().z + 6.0f;
    for (int i = 0; i < count; ++i) {
      engine::GameObject& made = DictPool::instance(scene)->Create(*kinds[static_cast<size_t>(i) % kinds.size()]);
      made.transform().SetPosition({kLanes[i % 3] + 0.2f * static_cast<float>((i / 3) % 3 - 1), 0.0f,
                                    z0 + static_cast<float>(i / 3)});
      crowd.emplace_back(&made);
    }
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame(kFrame);
    const auto start = Clock::now();
    const std::string what = "casualties " + std::to_string(count);
    bench_support::MeasuredFrames(what.c_str(), kMeasuredFrames, [&](int) { scene.Frame(kFrame); });
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kMeasuredFrames;
    uint64_t hash = 1469598103934665603ull;
    int alive = 0;
    for (const auto& ref : crowd) {
      if (!ref || !ref->ActiveSelf()) continue;
      ++alive;
      const engine::Vector3 p = ref->GetComponentInChildren<InjuredPerson>()
                                    ? ref->GetComponentInChildren<InjuredPerson>()->transform().Position()
                                    : ref->transform().Position();
      hash = Hash(Hash(hash, p.x), p.z);
    }
    hash = Hash(hash, runner->transform().Position().z);
    if (ms < best.ms) best = {ms, hash, alive};
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  engine::LogCapture quiet;  // the game's own log lines stay out of the figures
  const bench_support::BenchArguments args = bench_support::ParseArguments(argc, argv, "bench_casualties", "[COUNT]");
  const GameContent content = GameContent::Load(args.contentDir);
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    return 2;
  }
  const int usable = bench_support::UsableCores();
  std::printf("# %d of %u cores; ms a frame, best of %d runs of %d frames\n", usable,
              std::thread::hardware_concurrency(), bench_support::Runs(kRuns), kMeasuredFrames);
  std::vector<int> counts = {10, 50, 200};
  if (!args.positional.empty()) counts = {bench_support::WholeNumber(args.positional[0], "bench_casualties", "[COUNT]")};
  double at50 = 0.0, at200 = 0.0;
  for (const int n : counts) {
    const Figure f = Crowd(content, n);
    std::printf("casualties %-4d %8.3f ms   %3d alive at the end   hash %016llx\n", n, f.ms, f.alive,
                static_cast<unsigned long long>(f.hash));
    if (n == 50) at50 = f.ms;
    if (n == 200) at200 = f.ms;
  }
  bool met = true;
  if (at50 > 0.0) {
    std::printf("50 casualties  %.3f ms, goal < 4: %s\n", at50, at50 < 4.0 ? "met" : "MISSED");
    met = met && at50 < 4.0;
  }
  if (at50 > 0.0 && at200 > 0.0) {
    const double ratio = at200 / at50;
    std::printf("200 ÷ 50       %.2f, goal <= 4.5: %s\n", ratio, ratio <= 4.5 ? "met" : "MISSED");
    met = met && ratio <= 4.5;
  }
  return met ? 0 : 1;
}
