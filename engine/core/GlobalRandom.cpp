/*
 * Serves global random numbers from one shared generator, seeded from SeedSource on first use, so
 * each draw shifts what later callers get.
 */
#include "engine/core/GlobalRandom.h"

#include <random>

#include "engine/core/SeededRandom.h"

namespace engine {
namespace {
std::mt19937& Source() {
  static std::mt19937 engine(static_cast<uint32_t>(SeedSource::Next()));
  return engine;
}
}  // namespace

float GlobalRandom::Value() {
  // 24 bits over [0, 2^24]: every float step of [0, 1] and both ends reachable.
  std::uniform_int_distribution<uint32_t> bits(0, 1u << 24);
  return static_cast<float>(bits(Source())) / static_cast<float>(1u << 24);
}

float GlobalRandom::Range(float min, float max) { return min + (max - min) * Value(); }

int32_t GlobalRandom::Range(int32_t min, int32_t max) {
  // Returns without drawing, so the sequence does not advance.
  if (max <= min) return min;
  std::uniform_int_distribution<int32_t> dist(min, max - 1);
  return dist(Source());
}

// Only the low 32 bits count: seeds 1 and 4294967297 restart the same sequence.
void GlobalRandom::InitState(uint64_t seed) { Source().seed(static_cast<uint32_t>(seed)); }

}  // namespace engine
