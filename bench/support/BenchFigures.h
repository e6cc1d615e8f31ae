#pragma once

#include <cstdint>
#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <sched.h>
#endif

#if !defined(__EMSCRIPTEN__) && __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define STRETCHER_BENCH_CALLGRIND 1
#else
#define STRETCHER_BENCH_CALLGRIND 0
#endif

// What the benchmarks print beside their figures.
namespace bench_support {

// The cores this process may run on (taskset narrows them), 0 when the system cannot say.
inline int UsableCores() {
#ifdef __EMSCRIPTEN__
  return 0;
#else
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
#endif
}

// Folds `v`, to the thousandth, into the FNV-1a style hash `h`: the end state a run left,
// so that two runs that played differently show it.
inline uint64_t Hash(uint64_t h, double v) {
  const auto bits = static_cast<uint64_t>(static_cast<int64_t>(v * 1000.0));
  return (h ^ bits) * 1099511628211ull;
}

// Whether the benchmark runs under valgrind (bench/callgrind.sh).
inline bool UnderCallgrind() {
#if STRETCHER_BENCH_CALLGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

// How many runs to take the best of: `wanted`, or one under callgrind, whose counts repeat.
inline int Runs(int wanted) { return UnderCallgrind() ? 1 : wanted; }

// The frames a figure is measured over, for bench/callgrind.sh, which starts valgrind with
// instrumentation off: between BeginCount and EndCount exactly those frames are counted,
// and dumped under "`what`|`frames`", which the script divides out. Outside valgrind
// neither does anything.
inline void BeginCount() {
#if STRETCHER_BENCH_CALLGRIND
  if (!UnderCallgrind()) return;
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
#endif
}

inline void EndCount(const char* what, long frames) {
#if STRETCHER_BENCH_CALLGRIND
  if (!UnderCallgrind()) return;
  char label[200];
  std::snprintf(label, sizeof label, "%s|%ld", what, frames);
  CALLGRIND_DUMP_STATS_AT(label);
  CALLGRIND_STOP_INSTRUMENTATION;
#else
  (void)what;
  (void)frames;
#endif
}

// Runs frame(0) to frame(frames - 1), counted as above.
template <class F>
void MeasuredFrames(const char* what, int frames, F&& frame) {
  BeginCount();
  for (int i = 0; i < frames; ++i) frame(i);
  EndCount(what, frames);
}

}  // namespace bench_support
