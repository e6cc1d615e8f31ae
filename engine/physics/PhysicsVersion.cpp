/*
 * Formats Bullet's version number as text: 324 becomes "3.24", and 305 becomes "3.05", zero kept.
 */
#include "engine/physics/PhysicsVersion.h"

#include <LinearMath/btScalar.h>

namespace engine {

std::string BulletVersion() {
  const int version = btGetVersion();
  const int minor = version % 100;
  return std::to_string(version / 100) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

}  // namespace engine
