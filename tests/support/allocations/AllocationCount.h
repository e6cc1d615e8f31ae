#pragma once

#include <cstdint>

// Counts the heap allocations the process makes between Start and Stop, every one of them:
// C++'s new, the C library's malloc, calloc and realloc, Bullet's and the standard
// library's alike. The counting replaces the C library's allocation entry points, so a
// program measures with it only by linking the `allocation_count` library. Under the
// sanitizers (which own those entry points) and outside glibc it counts nothing and says so.
namespace testing_support::allocations {

// Whether this build counts.
bool Available();
void Start();
// The allocations since Start.
int64_t Stop();
int64_t SoFar();

}  // namespace testing_support::allocations
