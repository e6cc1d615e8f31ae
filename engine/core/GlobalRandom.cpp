#include "engine/core/GlobalRandom.h"

#include "engine/core/SeededRandom.h"

namespace engine {
namespace {
thread_local GlobalRandom* gCurrent = nullptr;

// 2^24: every float step of [0, 1] is a multiple of its inverse.
constexpr uint32_t kValueSteps = 1u << 24u;
}  // namespace

float GlobalRandom::Value() {
  // 24 bits over [0, 2^24]: every float step of [0, 1] and both ends reachable.
  return static_cast<float>(_bits.Below(kValueSteps + 1u)) / static_cast<float>(kValueSteps);
}

float GlobalRandom::Range(float min, float max) { return min + (max - min) * Value(); }

int32_t GlobalRandom::Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(static_cast<int64_t>(min) + _bits.Below(span));
}

GlobalRandom& GlobalRandom::Current() {
  if (gCurrent) return *gCurrent;
  thread_local GlobalRandom outside(static_cast<uint64_t>(SeedSource::Next()));
  return outside;
}

GlobalRandom::Use::Use(GlobalRandom& source) : _previous(gCurrent) { gCurrent = &source; }
GlobalRandom::Use::~Use() { gCurrent = _previous; }

}  // namespace engine
