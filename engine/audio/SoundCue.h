#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class Scene;
class Transform;

// A sound that code plays at a moment of its own (a catch, a hit-back, the finish), named
// in the content of the component that raises it. `step` moves the pitch by semitones per
// count the caller gives (the pile's height); `volumeBy` scales the volume by a measure the
// caller gives (an impact's speed), with `volumeAt` the measure of full volume. An empty
// sound plays nothing.
struct SoundCue {
  std::string sound;
  float volume = 1.0f;
  float pitch = 1.0f;
  float step = 0.0f;        // semitones per count
  float volumeAt = 0.0f;    // the measure at full volume; 0: the measure is not used
  bool placed = true;       // at the caller's object
  // Milliseconds of vibration, then of pause, and so on, where the device has it (a phone's
  // browser) and the player allows it; empty: none.
  std::vector<int32_t> vibrate;

  void Fields(FieldVisitor& v) {
    v("sound", sound);
    v("volume", volume, Range{0, 1});
    v("pitch", pitch, Range{0.125f, 8});
    v("step", step, Range{-12, 12});
    v("volumeAt", volumeAt, Range{0, 1000});
    v("placed", placed);
    v("vibrate", vibrate, Range{0, 1000});
  }

  // Plays it in `scene` (nothing when the sound is empty or the scene is silent; nothing
  // either when the measure makes it all but silent), and vibrates.
  void Play(Scene& scene, Transform* at, float count = 0.0f, float measure = 0.0f) const;
  // The same at a point of the world that nothing follows (a splash).
  void PlayAt(Scene& scene, const Vector3& position) const;

 private:
  void Play(Scene& scene, Transform* at, const Vector3* position, float count, float measure) const;
};

}  // namespace engine
