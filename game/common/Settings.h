#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
class Scene;
}  // namespace engine

// The player's settings, a system of the scene: the music's and the effects' volumes, the
// mute on the start screen, the vibration, the steering's sensitivity and the drawing's
// quality. They live in a file of their own beside the preference file (settings.json), so
// that the level controller's clearing of the preference store at every load never reaches
// them; a scene whose store is memory only keeps them in memory. Each change is written at
// once, applied to the scene's sound, and raised on `changed`.
//
// A stored value of the wrong type is one error line and the default (the store keeps the
// value); one out of its range is brought inside it.
class Settings final : public engine::SceneSystem {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Services;
  static constexpr float kMinSensitivity = 0.5f;
  static constexpr float kMaxSensitivity = 2.0f;
  // The qualities the settings screen offers; the drawing reads the stored one.
  static constexpr std::string_view kQualities[] = {"auto", "high", "low"};

  explicit Settings(engine::Scene& scene);

  // The scene's settings, made (and read from their file) on first use.
  static Settings& Of(engine::Scene& scene);
  // settings.json in the preference file's folder.
  static std::filesystem::path FileBeside(const std::filesystem::path& prefsFile);

  float MusicVolume() const;    // 0 to 1, default 0.7
  float EffectsVolume() const;  // 0 to 1, default 1
  bool Muted() const;           // default off
  bool Vibration() const;       // default on
  // A factor on the drag's sideways distance; 1, the default, steers exactly as the
  // runner's rule says.
  float Sensitivity() const;
  std::string Quality() const;  // "auto" (the default), "high" or "low"

  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  void SetMuted(bool muted);
  void SetVibration(bool on);
  void SetSensitivity(float factor);
  void SetQuality(std::string_view quality);

  // After any change, once it is stored and applied (a value set again as it was is none).
  engine::Event<> changed;

  const engine::PrefStore& Store() const { return _store; }

 private:
  void Changed();
  void Apply();

  engine::Scene& _scene;
  engine::PrefStore _store;
};
