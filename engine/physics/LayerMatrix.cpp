/*
 * Keeps layer pairs as mirrored bits, one row per layer, so that either layer's row answers for
 * the pair.
 */
#include "engine/physics/LayerMatrix.h"

#include <bit>

namespace engine {

void LayerMatrix::Set(int a, int b, bool collide) {
  const int i = Index(a);
  const int j = Index(b);
  if (collide) {
    _rows[i] |= 1u << j;
    _rows[j] |= 1u << i;
  } else {
    _rows[i] &= ~(1u << j);
    _rows[j] &= ~(1u << i);
  }
}

bool LayerMatrix::Collides(LayerMask a, LayerMask b) const {
  // Each pass clears the lowest set bit: 0b1100 reads row 2, then row 3.
  for (uint32_t bits = a.bits; bits != 0; bits &= bits - 1) {
    if (_rows[static_cast<size_t>(std::countr_zero(bits))] & b.bits) return true;
  }
  return false;
}

void LayerMatrix::SetRow(int layer, LayerMask mask) {
  for (int j = 0; j < kLayers; ++j) Set(layer, j, (mask.bits >> j) & 1u);
}

}  // namespace engine
