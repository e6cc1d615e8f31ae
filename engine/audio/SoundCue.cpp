/*
 * Turns a cue and the caller's count and measure into one AudioSystem play. Both public calls end
 * in the private Play, which vibrates before it looks at the sound, so a cue without one can still
 * vibrate.
 */
#include "engine/audio/SoundCue.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void SoundCue::Play(Scene& scene, Transform* at, float count, float measure) const {
  Play(scene, at, nullptr, count, measure);
}

void SoundCue::PlayAt(Scene& scene, const Vector3& position) const { Play(scene, nullptr, &position, 0.0f, 0.0f); }

void SoundCue::Play(Scene& scene, Transform* at, const Vector3* position, float count, float measure) const {
  AudioSystem* audio = scene.GetSystem<AudioSystem>();
  if (!audio) return;
  if (!vibrate.empty()) audio->Vibrate(vibrate);
  if (sound.empty() || !audio->Audible()) return;
  AudioSystem::PlayOptions options;
  options.volume = volume;
  // With `volumeAt` 10, a measure of 5 gives half the volume.
  if (volumeAt > 0.0f) options.volume *= std::clamp(measure / volumeAt, 0.0f, 1.0f);
  if (options.volume < 0.01f) return;
  // A `step` of 2 at count 6 is 12 semitones, twice the pitch.
  options.pitch = pitch * std::exp2(step * count / 12.0f);
  if (placed) {
    options.follow = at;
    if (position) options.position = *position;
  }
  audio->Play(sound, options);
}

}  // namespace engine
