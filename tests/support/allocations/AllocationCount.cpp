/*
 * Routes glibc's allocation entry points through Note, which adds one to a process-wide counter
 * while a flag is up, then forwards each call to glibc. Start zeroes the counter and raises the
 * flag; Stop lowers it and returns the total. Where the replacements are compiled out, the counter
 * stays at zero.
 */
#include "tests/support/allocations/AllocationCount.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__) || !defined(__GLIBC__)
#define STRETCHER_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRETCHER_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef STRETCHER_COUNT_ALLOCATIONS
#define STRETCHER_COUNT_ALLOCATIONS 1
#endif

namespace {

// Constant-initialised, so allocations made before static constructors run already find a valid
// flag.
std::atomic<bool> counting{false};
std::atomic<int64_t> count{0};

// Runs inside malloc itself, so it must not allocate, or it would recurse.
inline void Note() {
  if (counting.load(std::memory_order_relaxed)) count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#if STRETCHER_COUNT_ALLOCATIONS
// glibc's own allocator under its internal names: the replacements below count a call and
// hand it on, so the memory is glibc's and its free takes it back.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  Note();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  Note();
  return __libc_calloc(n, size);
}
void* realloc(void* block, size_t size) {
  Note();
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  Note();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Note();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Note();
  void* block = __libc_memalign(alignment, size);
  // Failure comes back as the return value, with out left unwritten.
  if (!block) return 12;  // ENOMEM
  *out = block;
  return 0;
}
}
#endif

namespace testing_support::allocations {

bool Available() { return STRETCHER_COUNT_ALLOCATIONS != 0; }

void Start() {
  // Zeroed before the flag goes up, so that no allocation counted by this run is wiped.
  count.store(0);
  counting.store(true);
}

int64_t Stop() {
  counting.store(false);
  return count.load();
}

// After Stop this still gives the last total, until the next Start.
int64_t SoFar() { return count.load(); }

}  // namespace testing_support::allocations
