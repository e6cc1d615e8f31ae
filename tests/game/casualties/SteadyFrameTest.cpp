#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/support/CarriedPile.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "tests/support/TempDir.h"
#include "tests/support/allocations/AllocationCount.h"

namespace {

// The heap allocations of each of `frames` frames of the runner steering from side to side.
std::vector<int64_t> AllocationsPerFrame(engine::Scene& scene, PlayerController& runner, int frames) {
  std::vector<int64_t> counts;
  counts.reserve(static_cast<size_t>(frames));
  testing_support::allocations::Start();
  for (int i = 0; i < frames; ++i) {
    const int64_t before = testing_support::allocations::SoFar();
    runner.moveDistance = bench_support::PileSteering(i);
    scene.Frame(bench_support::kPileFrame);
    counts.push_back(testing_support::allocations::SoFar() - before);
  }
  testing_support::allocations::Stop();
  return counts;
}

}  // namespace

// A running level with twenty casualties at rest on the stretcher allocates nothing from
// the heap in a steady frame while the runner steers (a casualty taking its bodies as the
// runner comes near, and a cloud's next swing, allocate in theirs); with fifty more on the
// track around it, a steady frame (the median) allocates at most 20 times.
TEST(SteadyFrame, AllocatesAlmostNothingWithAPileOnTheStretcher) {
  if (!testing_support::allocations::Available()) GTEST_SKIP() << "this build does not count allocations";
  engine::LogCapture quiet;
  const GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  ASSERT_TRUE(content.Ok());
  struct Case {
    const char* what;
    int around;
    int64_t mostInAll;     // over all the frames
    int64_t mostInMedian;  // in the median frame
  };
  const Case cases[] = {
      {"twenty carried", 0, 100, 0},
      {"twenty carried, fifty around", 50, -1, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engine::Scene scene;
    const bench_support::CarriedPile pile = bench_support::BuildCarriedPile(scene, content, 20, k.around);
    ASSERT_NE(pile.runner, nullptr) << pile.error;
    for (int i = 0; i < 10; ++i) scene.Frame(bench_support::kPileFrame);  // the crowd's first frames
    std::vector<int64_t> counts = AllocationsPerFrame(scene, *pile.runner, 100);
    int64_t all = 0;
    for (int64_t c : counts) all += c;
    std::sort(counts.begin(), counts.end());
    if (k.mostInAll >= 0) {
      EXPECT_LE(all, k.mostInAll) << "over 100 frames";
    }
    EXPECT_LE(counts[counts.size() / 2], k.mostInMedian) << "in the median frame";
    EXPECT_EQ(pile.runner->InjuredCount(), 20);
  }
}
