// Counts heap allocations around the scheduler's per-frame Update. The global operator new
// of this test binary is replaced for that; the count is only read inside the window.
#include "engine/tween/TweenScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(TweenAllocation, SteadyStateUpdateAllocatesNothing) {
  engine::TweenScheduler scheduler;
  std::vector<float> values(64, 0.0f);
  auto startAll = [&] {
    for (size_t i = 0; i < values.size(); ++i) {
      scheduler.To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                   1.0f, 0.1f + 0.01f * static_cast<float>(i));
    }
  };
  // Warm up: a full round of tweens that start, run and finish, so the list and the pool
  // of records have reached their size.
  startAll();
  for (int frame = 0; frame < 60; ++frame) scheduler.Update(0.02f);
  startAll();

  const long before = gAllocations.load();
  for (int frame = 0; frame < 60; ++frame) scheduler.Update(0.02f);
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

}  // namespace
