#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The animator's one string-to-hash function (32-bit FNV-1a): parameter, state and event
// names become integers. Code hashes a name once, into a class-wide constant, and passes
// the integer every frame; content keeps the names, and the animator hashes them once when
// it binds its controller.
constexpr int32_t StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash);
}

}  // namespace engine
