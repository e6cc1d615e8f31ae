#pragma once

#include <array>
#include <cstdint>

#include "engine/core/LayerBits.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Which of the 32 layers collide with which: a symmetric 32 by 32 matrix of bits. Every
// pair collides until told otherwise. Pairs whose layers do not collide raise no contacts,
// do not push each other and are not met by character moves.
class LayerMatrix {
 public:
  static constexpr int kLayers = kLayerCount;

  LayerMatrix() { _rows.fill(~uint32_t{0}); }

  // Layers are taken mod 32, as layer masks take them.
  bool Collides(int a, int b) const { return (_rows[Index(a)] >> Index(b)) & 1u; }
  // Whether some layer of `a` collides with some layer of `b`.
  bool Collides(LayerMask a, LayerMask b) const;
  // Sets both (a, b) and (b, a).
  void Set(int a, int b, bool collide);
  // The layers that `layer` collides with.
  LayerMask Row(int layer) const { return LayerMask{_rows[Index(layer)]}; }
  // Sets every pair (layer, j) from bit j of `mask`, and (j, layer) with it.
  void SetRow(int layer, LayerMask mask);

  friend bool operator==(const LayerMatrix&, const LayerMatrix&) = default;

 private:
  static int Index(int layer) { return FoldLayer(layer); }
  std::array<uint32_t, kLayers> _rows;
};

}  // namespace engine
