#include "game/common/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "game/common/PlaySettings.h"

namespace {

constexpr const char* kMusic = "musicVolume";
constexpr const char* kEffects = "effectsVolume";
constexpr const char* kMuted = "muted";
constexpr const char* kVibration = "vibration";
constexpr const char* kSensitivity = "steeringSensitivity";
constexpr const char* kQuality = "quality";

float Clamped(float value, float low, float high, float otherwise) {
  return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

engine::PrefStore StoreFor(engine::Scene& scene) {
  const std::filesystem::path& prefs = scene.prefs().Path();
  if (prefs.empty()) return engine::PrefStore();
  return engine::PrefStore(Settings::FileBeside(prefs));
}

}  // namespace

Settings::Settings(engine::Scene& scene) : _scene(scene), _store(StoreFor(scene)) {
  Apply();
  PlaySettings::Of(scene).Set(PlaySettings::kSteeringSensitivity, Sensitivity());
}

Settings& Settings::Of(engine::Scene& scene) {
  if (Settings* settings = scene.GetSystem<Settings>()) return *settings;
  return scene.AddSystem<Settings>(scene);
}

std::filesystem::path Settings::FileBeside(const std::filesystem::path& prefsFile) {
  return prefsFile.parent_path() / "settings.json";
}

float Settings::MusicVolume() const { return Clamped(_store.GetFloat(kMusic, 0.7f), 0.0f, 1.0f, 0.7f); }
float Settings::EffectsVolume() const { return Clamped(_store.GetFloat(kEffects, 1.0f), 0.0f, 1.0f, 1.0f); }
bool Settings::Muted() const { return _store.GetInt(kMuted, 0) != 0; }
bool Settings::Vibration() const { return _store.GetInt(kVibration, 1) != 0; }
float Settings::Sensitivity() const {
  return Clamped(_store.GetFloat(kSensitivity, 1.0f), kMinSensitivity, kMaxSensitivity, 1.0f);
}
std::string Settings::Quality() const { return _store.GetString(kQuality, "auto"); }

void Settings::SetMusicVolume(float volume) {
  _store.SetFloat(kMusic, Clamped(volume, 0.0f, 1.0f, 0.7f));
  Changed();
}
void Settings::SetEffectsVolume(float volume) {
  _store.SetFloat(kEffects, Clamped(volume, 0.0f, 1.0f, 1.0f));
  Changed();
}
void Settings::SetMuted(bool muted) {
  _store.SetInt(kMuted, muted ? 1 : 0);
  Changed();
}
void Settings::SetVibration(bool on) {
  _store.SetInt(kVibration, on ? 1 : 0);
  Changed();
}
void Settings::SetSensitivity(float factor) {
  _store.SetFloat(kSensitivity, Clamped(factor, kMinSensitivity, kMaxSensitivity, 1.0f));
  // Play reads it from the play settings, where a recording of the run finds it.
  PlaySettings::Of(_scene).Set(PlaySettings::kSteeringSensitivity, Sensitivity());
  Changed();
  sensitivityChanged.Invoke(Sensitivity());
}
void Settings::SetQuality(std::string_view quality) {
  _store.SetString(kQuality, quality);
  Changed();
}

void Settings::Changed() {
  Apply();
  changed.Invoke();
}

void Settings::Apply() {
  engine::AudioSystem& audio = engine::AudioSystem::Of(_scene);
  const bool muted = Muted();
  audio.SetVolume(engine::AudioBus::Music, muted ? 0.0f : MusicVolume());
  audio.SetVolume(engine::AudioBus::Effects, muted ? 0.0f : EffectsVolume());
  audio.SetHaptics(Vibration());
}
