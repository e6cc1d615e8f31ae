#pragma once

namespace engine {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next physics step (mass counts)
  Acceleration,    // units per second squared, over the next step (mass ignored)
  Impulse,         // newton seconds, at once (mass counts)
  VelocityChange,  // units per second, at once (mass ignored)
};

}  // namespace engine
