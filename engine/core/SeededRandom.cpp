/*
 * Fills a table from a 32-bit seed, then makes numbers by subtracting one table entry from another
 * and writing the result back, so each draw changes what later draws read. Next scales NextDouble,
 * which scales InternalSample, so a draw is one step of the sequence. The default constructor
 * takes its seed from an engine shared by the whole process.
 */
#include "engine/core/SeededRandom.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Two's-complement wrap of a 64-bit intermediate back to 32 bits, as the original
// unchecked 32-bit arithmetic of the generator does.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
}  // namespace

SeededRandom::SeededRandom() : SeededRandom(SeedSource::Next()) {}

SeededRandom::SeededRandom(int32_t seed) {
  // The absolute value of INT32_MIN does not fit in 32 bits, so kMBig stands in for it. Seeds 5
  // and -5 give the same sequence.
  const int32_t subtraction = (seed == INT32_MIN) ? kMBig : std::abs(seed);
  int32_t mj = Wrap(static_cast<int64_t>(kMSeed) - subtraction);
  _seedArray[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so i from 1 to 54 reaches each slot from 1 to 54 once: 21, 42, 8,
    // 29 and so on.
    const int ii = (21 * i) % 55;
    _seedArray[ii] = mk;
    mk = Wrap(static_cast<int64_t>(mj) - mk);
    if (mk < 0) mk += kMBig;
    mj = _seedArray[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < 56; ++i) {
      int32_t v = Wrap(static_cast<int64_t>(_seedArray[i]) - _seedArray[1 + (i + 30) % 55]);
      if (v < 0) v += kMBig;
      _seedArray[i] = v;
    }
  }
  _inext = 0;
  _inextp = 21;
}

int32_t SeededRandom::InternalSample() {
  if (++_inext >= 56) _inext = 1;
  if (++_inextp >= 56) _inextp = 1;
  int32_t v = Wrap(static_cast<int64_t>(_seedArray[_inext]) - _seedArray[_inextp]);
  // This value would scale to 1.0 in NextDouble, outside its half-open range.
  if (v == kMBig) v--;
  if (v < 0) v += kMBig;
  _seedArray[_inext] = v;
  return v;
}

double SeededRandom::NextDouble() { return InternalSample() * (1.0 / kMBig); }

int32_t SeededRandom::Next(int32_t min, int32_t max) {
  if (max < min) {
    Log::Error("SeededRandom::Next(" + std::to_string(min) + ", " + std::to_string(max) +
               "): max is below min; the draw gives min and leaves the sequence alone");
    return min;
  }
  // The span can exceed 32 bits, for example from -2000000000 to 2000000000.
  const int64_t range = static_cast<int64_t>(max) - min;
  return static_cast<int32_t>(static_cast<int64_t>(NextDouble() * static_cast<double>(range)) + min);
}

namespace {
std::mt19937_64& SourceEngine() {
  static std::mt19937_64 engine(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return engine;
}
}  // namespace

int32_t SeedSource::Next() {
  return static_cast<int32_t>(SourceEngine()() & 0x7fffffffu);
}

void SeedSource::SetSeed(uint64_t seed) { SourceEngine().seed(seed); }

}  // namespace engine
