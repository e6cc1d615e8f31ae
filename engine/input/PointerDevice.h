#pragma once

#include <cstdint>

namespace engine {

// What a raw pointer event came from, so that the primary pointer follows one of them at a
// time: the mouse, one finger (by the id the platform gives it), or a PointerScript.
struct PointerDevice {
  enum class Kind : uint8_t { Mouse, Finger, Script };

  Kind kind = Kind::Mouse;
  int64_t finger = 0;  // the finger's id; 0 for the mouse and scripts

  static PointerDevice Mouse() { return {Kind::Mouse, 0}; }
  static PointerDevice Finger(int64_t id) { return {Kind::Finger, id}; }
  static PointerDevice Script() { return {Kind::Script, 0}; }

  friend bool operator==(const PointerDevice&, const PointerDevice&) = default;
};

}  // namespace engine
