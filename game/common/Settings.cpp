/*
 * Reads and writes the player's settings in a store of their own and carries them into the running
 * scene. The getters supply the defaults and limits, the setters compare against the getters
 * before storing, and Changed then applies the sound and raises the event. Sensitivity also goes
 * to PlaySettings, once at construction and again on each change.
 */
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

// std::clamp would let NaN through, because its comparisons are false for it, so any value that is
// not finite takes the default. For music, 1.8 becomes 1 while NaN or infinity becomes 0.7.
float Clamped(float value, float low, float high, float otherwise) {
  return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

engine::PrefStore StoreFor(engine::Scene& scene) {
  const std::filesystem::path& prefs = scene.prefs().Path();
  if (prefs.empty()) return engine::PrefStore();
  return engine::PrefStore(Settings::FileBeside(prefs));
}

}  // namespace

// _store is filled before the body runs, so Apply already works with the saved values.
// PlaySettings gets the sensitivity here as well, because a setter that finds no difference would
// never pass it on.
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

// Each setter stores, applies and raises only a value that differs from the one stored, so
// that a slider held under a finger (which reports its value every frame) writes nothing.
void Settings::SetMusicVolume(float volume) {
  volume = Clamped(volume, 0.0f, 1.0f, 0.7f);
  // The comparison uses the clamped value as read, so both sides lie between 0 and 1.
  if (volume == MusicVolume()) return;
  _store.SetFloat(kMusic, volume);
  Changed();
}
void Settings::SetEffectsVolume(float volume) {
  volume = Clamped(volume, 0.0f, 1.0f, 1.0f);
  if (volume == EffectsVolume()) return;
  _store.SetFloat(kEffects, volume);
  Changed();
}
void Settings::SetMuted(bool muted) {
  if (muted == Muted()) return;
  _store.SetInt(kMuted, muted ? 1 : 0);
  Changed();
}
void Settings::SetVibration(bool on) {
  if (on == Vibration()) return;
  _store.SetInt(kVibration, on ? 1 : 0);
  Changed();
}
void Settings::SetSensitivity(float factor) {
  factor = Clamped(factor, kMinSensitivity, kMaxSensitivity, 1.0f);
  if (factor == Sensitivity()) return;
  _store.SetFloat(kSensitivity, factor);
  // Play reads it from the play settings, where a recording of the run finds it.
  PlaySettings::Of(_scene).Set(PlaySettings::kSteeringSensitivity, Sensitivity());
  // Comes after the play settings are updated, so listeners of either event find the new factor
  // there.
  Changed();
}
void Settings::SetQuality(std::string_view quality) {
  if (quality == Quality()) return;
  _store.SetString(kQuality, quality);
  Changed();
}

void Settings::Changed() {
  // Applied before the event, so listeners find the sound already changed.
  Apply();
  changed.Invoke();
}

void Settings::Apply() {
  engine::AudioSystem& audio = engine::AudioSystem::Of(_scene);
  const bool muted = Muted();
  // Muting sends 0 to the buses and leaves the stored volumes alone: music at 0.4 plays at 0 while
  // muted and returns to 0.4 afterwards.
  audio.SetVolume(engine::AudioBus::Music, muted ? 0.0f : MusicVolume());
  audio.SetVolume(engine::AudioBus::Effects, muted ? 0.0f : EffectsVolume());
  audio.SetHaptics(Vibration());
}
