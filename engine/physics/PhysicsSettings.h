#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// The settings of one scene's physics world. Content gives them under the file key
// "physics" (the fields below, by the same names); the world keeps them across reloads
// and code may change them through PhysicsWorld::SetSettings.
struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};  // units per second squared
  // The largest speed (units per second) at which the solver pushes a body out of an
  // overlap; a body takes it when it first enters the world, unless it has its own.
  float defaultMaxDepenetrationVelocity = 10.0f;
  // Bullet steps per physics step: each is the step's length over this. More hold fast
  // stacks and joints together at that many times the solver's cost.
  int32_t substeps = 1;
  int32_t solverIterations = 10;  // solver passes over the contacts and joints per substep

  static constexpr int32_t kMaxSubsteps = 16;
  static constexpr int32_t kMaxSolverIterations = 100;

  // "gravity", "defaultMaxDepenetrationVelocity", "substeps", "solverIterations", with
  // their ranges, which the content loader and the schema read too.
  void Fields(FieldVisitor& visitor);

  struct Problem {
    std::string_view field;
    std::string why;  // "it is a whole number from 1 to 16"
  };
  // Every field whose value is outside its range or not finite, with what it should be:
  // for settings that code sets.
  std::vector<Problem> Check() const;

  friend bool operator==(const PhysicsSettings&, const PhysicsSettings&) = default;
};

}  // namespace engine
