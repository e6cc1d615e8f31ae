/*
 * Stores named numbers in the order they were first set and announces each real change to
 * listeners.
 */
#include "game/common/PlaySettings.h"

#include "engine/scene/Scene.h"

PlaySettings& PlaySettings::Of(engine::Scene& scene) {
  if (PlaySettings* settings = scene.GetSystem<PlaySettings>()) return *settings;
  return scene.AddSystem<PlaySettings>();
}

double PlaySettings::Get(std::string_view name, double fallback) const {
  for (const auto& [key, value] : _values) {
    if (key == name) return value;
  }
  return fallback;
}

void PlaySettings::Set(std::string_view name, double value) {
  for (auto& [key, old] : _values) {
    if (key != name) continue;
    if (old == value) return;
    old = value;
    // Raised after the value is stored, so a listener that calls Get already reads the new one.
    changed.Invoke(key, value);
    return;
  }
  _values.emplace_back(std::string(name), value);
  changed.Invoke(_values.back().first, value);
}
