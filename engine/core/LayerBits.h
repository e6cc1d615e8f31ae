#pragma once

#include <cstdint>

namespace engine {

// Layers and 32-bit layer masks: bit n of a mask stands for layer n. Every layer test of
// the engine and the game folds its layer into 0..31 here, the way a mask reads it: the
// layer mod 32, a negative remainder brought up, so layer 41 tests bit 9 and layer -1 bit 31.
inline constexpr int kLayerCount = 32;

constexpr int FoldLayer(int layer) { return ((layer % kLayerCount) + kLayerCount) % kLayerCount; }

constexpr uint32_t LayerBit(int layer) { return uint32_t{1} << FoldLayer(layer); }

constexpr bool MaskContains(uint32_t mask, int layer) { return (mask & LayerBit(layer)) != 0; }

// A set of layers, as fields hold it (content writes it as a list of layer names).
struct LayerMask {
  uint32_t bits = 0;
  bool Contains(int layer) const { return MaskContains(bits, layer); }
  friend bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
