#include "engine/audio/SoundSource.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr Operation kOperations[] = {Operation::Of<&SoundSource::Play>("Play"),
                                     Operation::Of<&SoundSource::Stop>("Stop")};

}  // namespace

void SoundSource::Fields(FieldVisitor& v) {
  v("sound", sound, Required{});
  v("volume", volume, Range{0, 1});
  v("pitch", pitch, Range{0.125f, 8});
  v("pitchRandom", pitchRandom, Range{0, 12});
  v("placed", placed);
}

std::span<const Operation> SoundSource::Operations() const { return kOperations; }

void SoundSource::Play() {
  AudioSystem& audio = AudioSystem::Of(scene());
  if (!audio.Audible()) return;
  AudioSystem::PlayOptions options;
  options.volume = volume;
  options.pitch = pitch;
  if (pitchRandom > 0.0f) {
    // A pitch of its own for each play, from a sequence of its own: nothing else's random
    // numbers move, and the same run sounds the same.
    const uint32_t h = (++_draws * 2654435761u) ^ 0x9E3779B9u;
    const float unit = static_cast<float>((h * 2246822519u) >> 8) / 16777216.0f * 2.0f - 1.0f;
    options.pitch *= std::exp2(unit * pitchRandom / 12.0f);
  }
  if (placed) options.follow = &gameObject().transform();
  _voice = audio.Play(sound, options);
}

void SoundSource::Stop() { AudioSystem::Of(scene()).Stop(_voice); }

}  // namespace engine
