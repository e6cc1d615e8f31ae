#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
class Scene;
}

// The player's settings that change how the game plays (not how it looks or sounds), one
// set per scene, kept over reloads: each a named number. Whoever owns a setting (the app's
// command line, a settings screen) sets it here, and the code it changes reads it here, so
// a recording of a run finds every one of them in one place: it keeps them all as a level
// starts and every change after, and a replay sets them again at the same frames.
//
// Names in use: "autoPause" (1: a game pauses when the window loses the focus; 0: it does
// not; the app's --no-auto-pause), "steeringSensitivity" (a factor on the drag's sideways
// distance, 1 by default; the player's Settings feed it from their stored value).
class PlaySettings final : public engine::SceneSystem {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Services;
  static constexpr const char* kAutoPause = "autoPause";
  static constexpr const char* kSteeringSensitivity = "steeringSensitivity";

  // The scene's settings, added on first use.
  static PlaySettings& Of(engine::Scene& scene);

  // The value set, or `fallback` when none is.
  double Get(std::string_view name, double fallback) const;
  // Sets a value; `changed` hears it when it differs from the one before (or is new).
  void Set(std::string_view name, double value);
  // Every value set, in the order first set.
  const std::vector<std::pair<std::string, double>>& All() const { return _values; }

  engine::Event<const std::string&, double> changed;

 private:
  std::vector<std::pair<std::string, double>> _values;
};
