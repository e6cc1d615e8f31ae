#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/LayerMatrix.h"

namespace engine {

// The names of the 32 layers and which pairs of layers collide, as content declares them.
// Layer 0 is "Default" unless content renames it. Every pair collides until content says
// otherwise; the physics world takes the matrix when the scene is built.
class LayerTable {
 public:
  static constexpr int kCount = 32;

  LayerTable();

  // The layer of a name; none when no layer has it.
  std::optional<int> Find(std::string_view name) const;
  // Empty when the layer has no name.
  const std::string& Name(int layer) const;
  // False (and nothing changes) when the index is outside 0..31 or the name or the index
  // is taken by another declaration; `why` then says which.
  bool SetName(int layer, std::string name, std::string& why);
  // The names given so far, in layer order.
  std::vector<std::string> Names() const;

  void SetCollides(int a, int b, bool collides) { _collisions.Set(a, b, collides); }
  bool Collides(int a, int b) const { return _collisions.Collides(a, b); }
  const LayerMatrix& Collisions() const { return _collisions; }

 private:
  std::array<std::string, kCount> _names;
  std::array<bool, kCount> _declared{};  // named by content (layer 0 may be renamed once)
  LayerMatrix _collisions;
};

}  // namespace engine
