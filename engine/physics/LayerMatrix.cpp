#include "engine/physics/LayerMatrix.h"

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

void LayerMatrix::SetRow(int layer, LayerMask mask) {
  for (int j = 0; j < kLayers; ++j) Set(layer, j, (mask.bits >> j) & 1u);
}

}  // namespace engine
