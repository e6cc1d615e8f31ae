#pragma once

#include "engine/scene/ContentRegistry.h"

// The one place where every behaviour and record of the game is made known to content:
// a new behaviour or authored record adds one line to Register.
class GameTypes {
 public:
  // The engine's components and the game's, built on first use.
  static const engine::ContentRegistry& Registry();
  // The game's behaviours and records.
  static void Register(engine::ContentRegistry& registry);
  // Every engine module's and the game's, into `registry` (what Registry holds).
  static void RegisterAll(engine::ContentRegistry& registry);
};
