#pragma once

namespace engine {

// Process-wide physics settings that game code sets and the physics world reads.
struct PhysicsSettings {
  // The largest speed (units per second) at which the solver pushes overlapping bodies
  // apart; a body takes it when it first enters the physics world.
  static inline float defaultMaxDepenetrationVelocity = 10.0f;
  static inline float gravity = -9.81f;  // along y, units per second squared
};

}  // namespace engine
