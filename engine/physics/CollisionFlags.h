#pragma once

#include <cstdint>

namespace engine {

// Where a character controller's last move touched something.
enum class CollisionFlags : uint32_t {
  None = 0,
  Sides = 1,  // a wall or anything too steep to stand on
  Above = 2,  // a ceiling, while moving up
  Below = 4,  // ground it can stand on
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Has(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

}  // namespace engine
