#include "engine/core/Pcg32.h"

namespace engine {

void Pcg32::Seed(uint64_t seed) {
  _state = 0;
  _increment = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  NextUInt();
  _state += seed;
  NextUInt();
}

uint32_t Pcg32::NextUInt() {
  const uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _increment;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

uint32_t Pcg32::Below(uint32_t bound) {
  if (bound == 0) return 0;
  // Lemire's multiply-and-shift, with the few low products that would favour some values
  // drawn again, so that the draw is exactly uniform.
  uint64_t product = uint64_t{NextUInt()} * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t{NextUInt()} * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32u);
}

}  // namespace engine
