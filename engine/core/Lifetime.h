#pragma once

#include <memory>

namespace engine {

// Shared between an object and everything that must notice its end (handles, the tweens and
// delayed calls it owns): the object clears `alive` when it is destroyed, so holders see
// "none" from then on. Holding one never keeps the object itself alive.
struct Lifetime {
  bool alive = true;
};

}  // namespace engine
