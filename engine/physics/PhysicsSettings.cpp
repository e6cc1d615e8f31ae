#include "engine/physics/PhysicsSettings.h"

#include <cmath>

namespace engine {

void PhysicsSettings::Fields(FieldVisitor& visitor) {
  visitor("gravity", gravity);
  visitor("defaultMaxDepenetrationVelocity", defaultMaxDepenetrationVelocity);
  visitor("substeps", substeps);
  visitor("solverIterations", solverIterations);
}

std::vector<PhysicsSettings::Problem> PhysicsSettings::Check() const {
  std::vector<Problem> problems;
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    problems.push_back({"gravity", "it is a finite acceleration [x, y, z]"});
  }
  if (!std::isfinite(defaultMaxDepenetrationVelocity) || defaultMaxDepenetrationVelocity < 0.0f) {
    problems.push_back({"defaultMaxDepenetrationVelocity", "it is a speed of 0 or more"});
  }
  if (substeps < 1 || substeps > kMaxSubsteps) {
    problems.push_back({"substeps", "it is a whole number from 1 to " + std::to_string(kMaxSubsteps)});
  }
  if (solverIterations < 1 || solverIterations > kMaxSolverIterations) {
    problems.push_back({"solverIterations",
                        "it is a whole number from 1 to " + std::to_string(kMaxSolverIterations)});
  }
  return problems;
}

}  // namespace engine
