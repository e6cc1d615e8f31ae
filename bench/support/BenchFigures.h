#pragma once

#include <cstdint>

#include <sched.h>

// What the benchmarks print beside their figures.
namespace bench_support {

// The cores this process may run on (taskset narrows them), 0 when the system cannot say.
inline int UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

// Folds `v`, to the thousandth, into the FNV-1a style hash `h`: the end state a run left,
// so that two runs that played differently show it.
inline uint64_t Hash(uint64_t h, double v) {
  const auto bits = static_cast<uint64_t>(static_cast<int64_t>(v * 1000.0));
  return (h ^ bits) * 1099511628211ull;
}

}  // namespace bench_support
