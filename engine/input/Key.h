#pragma once

#include <cstdint>

namespace engine {

// The keys the game reads. A phone's back button reads as Escape.
enum class Key : uint8_t {
  Escape,
  F1,
  F11,
  F12,
};

inline constexpr int kKeyCount = 4;

}  // namespace engine
