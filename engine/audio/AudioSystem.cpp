/*
 * Renders named sound and music descriptions into sample buffers and mixes the playing voices into
 * 16-bit stereo. BeginFrame drives it: it advances game time, makes some music notes ahead, asks
 * the output for the frames due and has Render mix them in blocks, each of which first starts its
 * notes, then sets gains, then mixes. Play and ScheduleMusic draw on one list of voices, told
 * apart by their music flag. A voice points straight into samples that _sounds or _music own, so
 * it must be stopped before its buffer is replaced.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Haptics.h"
#include "engine/audio/SoundSynth.h"
#include "engine/camera/Camera.h"
#include "engine/content/FieldWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

constexpr double kRate = audio::kSampleRate;
// The mix is worked out in blocks of at most this many frames: gains, pans and ducking
// move once a block (in a straight line across it).
constexpr uint32_t kBlock = 512;
// The pause takes this share off the music's level (it plays on at 40 %).
constexpr float kPauseDuck = 0.6f;
constexpr float kDuckAttack = 0.08f;  // seconds to duck fully

uint64_t SeedOf(std::string_view name) {
  // FNV-1a's steps from a basis of its own (not FNV's published one): changing it would
  // change every sound's noise.
  uint64_t hash = 1469598103934665603ull;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would give
  // a name another seed there.
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Two descriptions count as the same when their fields write the same text. References to objects
// are all written as one blank value, so they never make a difference, and the writer is given a
// copy because the record is const.
template <class T>
std::string KeyOf(const T& record) {
  FieldWriter writer([](const Object*) { return Json(); });
  T copy = record;
  return writer.Write(copy).dump();
}

// Equal-power panning: the centre is 3 dB down on each side, and a sound moving across
// keeps its loudness.
void Pan(float gain, float pan, float out[2]) {
  // Pan -1 gives angle 0, all left; 0 gives a quarter of pi, about 0.707 on both sides; 1 gives
  // half of pi, all right. The squares of the two gains always add up to gain squared.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> * 0.25f;
  out[0] = gain * std::cos(angle);
  out[1] = gain * std::sin(angle);
}

}  // namespace

AudioSystem::AudioSystem(Scene& scene) : _scene(scene) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Scene& scene) {
  if (AudioSystem* system = scene.GetSystem<AudioSystem>()) return *system;
  return scene.AddSystem<AudioSystem>(scene);
}

// Taking the output away stops the voices but keeps what was made. Giving one makes whatever was
// added while silent; Make returns at once for the rest.
void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
  _output = std::move(output);
  if (!_output) {
    for (Voice& voice : _voices) voice.active = false;
    return;
  }
  for (auto& [name, sound] : _sounds) Make(*sound);
  for (auto& [name, music] : _music) Make(*music);
}

void AudioSystem::Make(Sound& sound) {
  if (sound.made) return;
  // The key is still empty for a sound added while silent. It is filled in now so that a later
  // AddSounds can recognise the same description.
  if (sound.key.empty()) sound.key = KeyOf(sound.def);
  sound.samples = SoundSynth::Render(sound.def, SeedOf(sound.def.name));
  sound.made = true;
}

void AudioSystem::Make(Music& music) {
  if (music.made) return;
  if (music.key.empty()) music.key = KeyOf(music.def);
  std::vector<std::string> problems;  // the bank reported them when it woke
  music.score = MusicScore::Sequence(music.def, problems);
  // Only the score is worked out here; MakeNote fills the buffers later. The outer vector keeps
  // its size from now on, so making one note does not move the samples that voices read for
  // another.
  music.samples.assign(music.score.sounds.size(), {});
  music.noteMade.assign(music.score.sounds.size(), false);
  music.nextToMake = 0;
  music.made = true;
}

// Renders one entry of the score's sounds, an instrument at one pitch and hold. Every note that
// names the entry shares the buffer, so it is made once however often it is played.
void AudioSystem::MakeNote(Music& music, size_t index) {
  if (music.noteMade[index]) return;
  const MusicScore::Sound& note = music.score.sounds[index];
  SoundDef instrument;
  instrument.layers = music.def.instruments[static_cast<size_t>(note.instrument)].layers;
  // The instrument's number goes into the upper half of the seed, so the instruments of a track
  // differ in their noise while all notes of one instrument share a seed.
  const uint64_t seed = SeedOf(music.def.name) ^ (static_cast<uint64_t>(note.instrument) << 32);
  music.samples[index] = SoundSynth::Render(instrument, seed, {note.pitch, note.hold});
  music.noteMade[index] = true;
}

void AudioSystem::MakeAhead(uint64_t budget) {
  const auto makeFrom = [&](Music& music) {
    while (budget > 0 && music.nextToMake < music.samples.size()) {
      const size_t index = music.nextToMake++;
      // ScheduleMusic may have made this one already because it was due before its turn.
      if (music.noteMade[index]) continue;
      MakeNote(music, index);
      // Samples times layers stands for the work: 20000 samples of three layers cost 60000 of the
      // budget. The note that overruns the budget is still finished, and the budget then drops to
      // zero instead of wrapping round.
      const uint64_t cost = music.samples[index].size() *
                            music.def.instruments[static_cast<size_t>(music.score.sounds[index].instrument)].layers.size();
      budget = cost >= budget ? 0 : budget - cost;
    }
  };
  if (_tracks[0].music) makeFrom(*_tracks[0].music);
  for (auto& [name, music] : _music) makeFrom(*music);
}

void AudioSystem::AddSounds(std::span<const SoundDef> sounds) {
  for (const SoundDef& def : sounds) {
    if (!_output) {
      // Silent: kept to be made if an output comes, and not compared, which costs a dump.
      auto& slot = _sounds[def.name];
      slot = std::make_unique<Sound>();
      slot->def = def;
      continue;
    }
    std::string key = KeyOf(def);
    auto& slot = _sounds[def.name];
    // An unchanged sound keeps its samples, its playing voices and the time of its last start.
    if (slot && slot->key == key) continue;
    if (slot) {
      // The old samples go: no voice may read them any more.
      for (Voice& voice : _voices) {
        if (voice.active && voice.mix.samples == slot->samples.data()) voice.active = false;
      }
    }
    slot = std::make_unique<Sound>();
    slot->def = def;
    slot->key = std::move(key);
    Make(*slot);
  }
}

void AudioSystem::AddMusic(std::span<const MusicTrack> tracks) {
  for (const MusicTrack& def : tracks) {
    if (!_output) {
      auto& slot = _music[def.name];
      // The new one is built before the old one goes, because the loop below finds the tracks to
      // redirect by the old pointer.
      auto fresh = std::make_unique<Music>();
      fresh->def = def;
      // A track chosen meanwhile stays chosen (nothing of it was made or played).
      for (TrackPlay& play : _tracks) {
        if (slot && play.music == slot.get()) play.music = fresh.get();
      }
      slot = std::move(fresh);
      continue;
    }
    std::string key = KeyOf(def);
    auto& slot = _music[def.name];
    if (slot && slot->key == key) continue;
    if (slot) {
      for (TrackPlay& play : _tracks) {
        // The track's play holds a bare pointer to the Music about to be destroyed, so it is
        // cleared first.
        if (play.music == slot.get()) play = TrackPlay{};
      }
      for (Voice& voice : _voices) {
        // A voice knows only its track number, not which Music its samples belong to, so the music
        // voices of both tracks are stopped.
        if (voice.active && voice.music) voice.active = false;
      }
      // With the name left in place, PlayMusic would take the track as already playing and return
      // without starting the new version.
      if (_tracks[0].music == nullptr) _musicName.clear();
    }
    slot = std::make_unique<Music>();
    slot->def = def;
    slot->key = std::move(key);
    Make(*slot);
  }
}

bool AudioSystem::HasSound(std::string_view name) const { return _sounds.count(std::string(name)) > 0; }
bool AudioSystem::HasMusic(std::string_view name) const { return _music.count(std::string(name)) > 0; }

double AudioSystem::MusicSeconds(std::string_view name) const {
  const auto found = _music.find(std::string(name));
  if (found == _music.end()) return 0.0;
  // A track not yet sequenced is sequenced here just for its length and the result dropped, so the
  // answer is there without an output too.
  std::vector<std::string> problems;
  return found->second->made ? found->second->score.Seconds()
                             : MusicScore::Sequence(found->second->def, problems).Seconds();
}

// Finds a slot for a new voice, or UINT32_MAX when nothing may give way. With all 16 effect voices
// busy at priorities 0 and 2, a sound of priority 1 takes the oldest of priority 0; if all were at
// 2 it would get none. The slot returned may still be active, so the caller must reset it. Music
// notes all have priority 0, so a new one can always replace the oldest.
uint32_t AudioSystem::TakeVoice(bool music, int32_t priority) {
  const int32_t cap = music ? kMusicVoices : _effectVoices;
  int32_t playing = 0;
  uint32_t free = UINT32_MAX;
  uint32_t victim = UINT32_MAX;
  for (uint32_t i = 0; i < _voices.size(); ++i) {
    const Voice& voice = _voices[i];
    if (!voice.active) {
      if (free == UINT32_MAX) free = i;
      continue;
    }
    if (voice.music != music) continue;
    ++playing;
    if (voice.priority > priority) continue;
    if (victim == UINT32_MAX || voice.priority < _voices[victim].priority ||
        (voice.priority == _voices[victim].priority && voice.order < _voices[victim].order)) {
      victim = i;
    }
  }
  if (playing < cap) {
    if (free != UINT32_MAX) return free;
    // Growing the list may move the voices, so a reference to a voice must be taken after this
    // call, not before.
    _voices.emplace_back();
    return static_cast<uint32_t>(_voices.size() - 1);
  }
  return victim;
}

VoiceHandle AudioSystem::Play(std::string_view name, const PlayOptions& options) {
  if (!_output) return {};
  const auto found = _sounds.find(std::string(name));
  if (found == _sounds.end()) {
    if (std::find(_unknown.begin(), _unknown.end(), name) == _unknown.end()) {
      _unknown.emplace_back(name);
      Log::Error("no sound is named \"" + std::string(name) + "\"; it is not played");
    }
    return {};
  }
  Sound& sound = *found->second;
  const double now = _gameTime;
  // At 10 a second, the next start must come 0.1 s after the last. Game time moves once a frame,
  // so a second start in the same frame is refused. The small allowance lets through a start that
  // falls a hair short through rounding in the summed time.
  if (sound.def.maxPerSecond > 0.0f && now - sound.lastStart < 1.0 / sound.def.maxPerSecond - 1e-9) return {};
  const uint32_t slot = TakeVoice(false, sound.def.priority);
  if (slot == UINT32_MAX) return {};
  // Set only once a voice was found, so a sound that was turned away does not use up its rate.
  sound.lastStart = now;

  Voice& voice = _voices[slot];
  // Read before the reset below, which would put it back to zero. The raised count makes handles
  // to the slot's earlier sound stale, so they cannot stop this one.
  const uint32_t generation = voice.generation + 1;
  voice = Voice{};
  voice.generation = generation;
  voice.active = true;
  voice.priority = sound.def.priority;
  voice.order = ++_order;
  voice.volume = std::max(0.0f, options.volume);
  voice.duck = sound.def.duckMusic;
  voice.duckRelease = sound.def.duckRelease;
  voice.nearDistance = sound.def.nearDistance;
  voice.maxDistance = sound.def.maxDistance;
  voice.follow = Ref<Transform>(options.follow);
  voice.placed = options.position.has_value() || options.follow;
  // A transform wins over a given position. Its place is stored now, so the sound still has one if
  // the transform is gone later.
  if (options.follow) voice.position = options.follow->Position();
  else if (options.position) voice.position = *options.position;
  voice.mix.samples = sound.samples.data();
  voice.mix.length = static_cast<uint32_t>(sound.samples.size());
  // From three octaves down to three octaves up.
  voice.mix.rate = std::clamp(options.pitch, 0.125f, 8.0f);
  voice.mix.loop = sound.def.loop;
  voice.mix.lastGain[0] = voice.mix.lastGain[1] = -1.0f;  // set at its first block
  if (_keepStarts) _starts.push_back({sound.def.name, now, options.pitch});
  return {slot, generation};
}

void AudioSystem::Stop(VoiceHandle handle) {
  if (!IsPlaying(handle)) return;
  _voices[handle.slot].active = false;
}

bool AudioSystem::IsPlaying(VoiceHandle handle) const {
  return handle.slot < _voices.size() && _voices[handle.slot].active &&
         _voices[handle.slot].generation == handle.generation;
}

void AudioSystem::PlayMusic(std::string_view name, float fade) {
  if (name == _musicName) return;
  _musicName = std::string(name);
  // The floor of 0.01 s keeps the steps finite when the fade is zero. A fade of one second is
  // 44100 frames.
  const float fadeFrames = std::max(fade, 0.01f) * static_cast<float>(kRate);
  // The old one fades out on its own voices; one already fading out stops now.
  if (_tracks[1].music) {
    for (Voice& voice : _voices) {
      if (voice.active && voice.music && voice.track == 1) voice.active = false;
    }
  }
  // The order matters: the voices of track 1 were stopped above, so the ones renumbered below are
  // the only ones that fade with this play.
  _tracks[1] = _tracks[0];
  for (Voice& voice : _voices) {
    if (voice.active && voice.music && voice.track == 0) voice.track = 1;
  }
  if (_tracks[1].music) {
    _tracks[1].fadeTarget = 0.0f;
    // The fall starts from the level reached so far: a track at 0.5 with a fade of one second
    // steps by -0.5 / 44100 and is silent after that same second.
    _tracks[1].fadeStep = -std::max(_tracks[1].fade, 1e-3f) / fadeFrames;
  }
  _tracks[0] = TrackPlay{};
  const auto found = _music.find(_musicName);
  if (found != _music.end()) {
    _tracks[0].music = found->second.get();
    _tracks[0].fade = 0.0f;
    _tracks[0].fadeTarget = 1.0f;
    _tracks[0].fadeStep = 1.0f / fadeFrames;
  } else if (!_musicName.empty()) {
    // The unknown name stays in _musicName, so asking for it again returns at the top and writes
    // no second line.
    Log::Error("no music track is named \"" + _musicName + "\"");
  }
}

void AudioSystem::Vibrate(std::span<const int32_t> pattern) {
  if (!_haptics || pattern.empty()) return;
  if (_keepStarts) _vibrations.emplace_back(pattern.begin(), pattern.end());
  VibrateDevice(pattern);
}

void AudioSystem::SetVolume(AudioBus bus, float volume) {
  // Clamping alone would let NaN through and into every gain on the bus, so any value that is not
  // finite becomes full volume.
  _volume[static_cast<int>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

// Lowering the count stops nothing: the voices above it play on, and a new sound has to replace
// one of them until enough have ended.
void AudioSystem::SetEffectVoices(int32_t count) { _effectVoices = std::clamp(count, 1, 256); }

void AudioSystem::SetPaused(bool paused) {
  // What starts during the pause (a button's tap) plays; what was playing waits.
  if (paused && !_paused) _pausedAt = _order;
  _paused = paused;
}

int32_t AudioSystem::EffectVoicesPlaying() const {
  return static_cast<int32_t>(std::count_if(_voices.begin(), _voices.end(),
                                            [](const Voice& v) { return v.active && !v.music; }));
}

int32_t AudioSystem::MusicVoicesPlaying() const {
  return static_cast<int32_t>(std::count_if(_voices.begin(), _voices.end(),
                                            [](const Voice& v) { return v.active && v.music; }));
}

// Starts the current track's notes that fall within the next frames and moves both tracks on by
// that many. The loop stops at the first note beyond the block, so it relies on the notes being in
// order of their step.
void AudioSystem::ScheduleMusic(uint32_t frames) {
  for (int32_t t = 0; t < 2; ++t) {
    TrackPlay& play = _tracks[t];
    if (!play.music) continue;
    Music& music = *play.music;
    const MusicScore& score = music.score;
    const double stepFrames = score.stepSeconds * kRate;
    // A track fading out starts no more notes.
    while (t == 0 && music.made && !score.notes.empty() && score.steps > 0) {
      const MusicScore::Note& note = score.notes[play.next];
      // Worked out from the pass and step each time, not added up, so rounding does not build up
      // over the passes. At 0.125 s a step is 5512.5 frames, so step 3 falls on frame 16538.
      const double at = std::round(static_cast<double>(play.pass * score.steps + note.step) * stepFrames);
      if (at >= play.frame + frames) break;
      const uint32_t slot = TakeVoice(true, 0);
      if (slot != UINT32_MAX) {
        Voice& voice = _voices[slot];
        const uint32_t generation = voice.generation + 1;
        voice = Voice{};
        voice.generation = generation;
        voice.active = true;
        voice.music = true;
        voice.order = ++_order;
        const MusicScore::Sound& sound = score.sounds[static_cast<size_t>(note.sound)];
        voice.volume = score.volumes[static_cast<size_t>(sound.instrument)];
        voice.pan = score.pans[static_cast<size_t>(sound.instrument)];
        // Must come before the samples are taken: a note MakeAhead has not reached is rendered
        // here.
        MakeNote(music, static_cast<size_t>(note.sound));
        const std::vector<float>& samples = music.samples[static_cast<size_t>(note.sound)];
        voice.mix.samples = samples.data();
        voice.mix.length = static_cast<uint32_t>(samples.size());
        // The note starts at its exact frame inside the block: one due at 16538 in a block that
        // begins at 16384 waits 154 frames.
        voice.mix.delay = static_cast<uint32_t>(std::max(0.0, at - play.frame));
        voice.mix.lastGain[0] = voice.mix.lastGain[1] = -1.0f;
      }
      // After the last note the next pass begins, in the same block if its first note is due
      // there.
      if (++play.next == score.notes.size()) {
        play.next = 0;
        ++play.pass;
      }
    }
    play.frame += frames;
  }
}

void AudioSystem::ListenerPose(Vector3& position, Quaternion& rotation, bool& found) const {
  found = false;
  if (Camera* camera = Camera::Main(_scene)) {
    const Transform& transform = camera->gameObject().transform();
    position = transform.Position();
    rotation = transform.Rotation();
    found = true;
  }
}

// Sets the gains each voice should reach by the end of the block. The ducking and the fades move
// first, because the music's gain is built from both.
void AudioSystem::UpdateGains(uint32_t frames) {
  Vector3 listener{0.0f};
  Quaternion facing = math::Identity();
  bool heard = false;
  ListenerPose(listener, facing, heard);
  // For a unit rotation the conjugate is the inverse; it turns an offset in the world into the
  // camera's own axes, whose x gives the pan.
  const Quaternion toListener = glm::conjugate(facing);

  // The strongest request wins and they are not added: sounds asking for 0.3 and 0.5 duck the
  // music by 0.5.
  float duckWanted = _paused ? kPauseDuck : 0.0f;
  for (const Voice& voice : _voices) {
    if (voice.active && !voice.music && voice.duck > duckWanted) {
      duckWanted = voice.duck;
      _duckRelease = voice.duckRelease;  // the music comes back as the last to duck it asked
    }
  }
  const float release = _duckRelease;
  const float seconds = static_cast<float>(frames / kRate);
  if (duckWanted > _duck) {
    // A block of 512 frames lasts about 0.0116 s, a step of about 0.145, so the pause's 0.6 is
    // reached in the fifth block.
    _duck = std::min(duckWanted, _duck + seconds / kDuckAttack);
  } else {
    _duck = std::max(duckWanted, _duck - seconds / std::max(release, 0.01f));
  }

  for (TrackPlay& play : _tracks) {
    if (!play.music) continue;
    play.fade = std::clamp(play.fade + play.fadeStep * static_cast<float>(frames), 0.0f, 1.0f);
  }
  if (_tracks[1].music && _tracks[1].fade <= 0.0f) {
    for (Voice& voice : _voices) {
      // Voices look up their level through the track number, so the faded track's voices end
      // before its entry is cleared.
      if (voice.active && voice.music && voice.track == 1) voice.active = false;
    }
    _tracks[1] = TrackPlay{};
  }

  const float music = _volume[static_cast<int>(AudioBus::Music)] * (1.0f - _duck);
  const float effects = _volume[static_cast<int>(AudioBus::Effects)];
  for (Voice& voice : _voices) {
    if (!voice.active) continue;
    float gain = voice.volume;
    float pan = voice.pan;
    if (voice.music) {
      const TrackPlay& play = _tracks[voice.track];
      gain *= music * play.fade * (play.music ? play.music->score.volume : 0.0f);
    } else {
      gain *= effects;
      // The gain drops to zero but the voice stays active, so it can go on after the pause.
      if (_paused && voice.order <= _pausedAt) gain = 0.0f;
      if (voice.placed) {
        if (const Transform* follow = voice.follow.Get()) voice.position = follow->Position();
        // Without a main camera, a placed sound plays in the centre and is not attenuated.
        if (heard) {
          const Vector3 local = toListener * (voice.position - listener);
          const float distance = glm::length(local);
          if (distance >= voice.maxDistance) {
            gain = 0.0f;
          } else {
            // With near 6 and maximum 80, a sound at 12 plays at half gain. The last fifth, from
            // 64 on, also runs down to zero: at 72 the gain is 6/72 times 0.5, about 0.04. Without
            // that, it would jump from 0.075 to nothing at 80.
            if (distance > voice.nearDistance) gain *= voice.nearDistance / distance;
            const float edge = voice.maxDistance * 0.8f;
            if (distance > edge) gain *= (voice.maxDistance - distance) / (voice.maxDistance - edge);
          }
          // Dividing by at least 1 avoids a zero distance and keeps sounds very near the camera
          // close to the centre: x of 0.5 at distance 0.5 pans by 0.35. The 0.7 leaves some of a
          // sound straight to the side in the far ear.
          pan = std::clamp(local.x / std::max(distance, 1.0f), -1.0f, 1.0f) * 0.7f;
        }
      }
    }
    Pan(gain, pan, voice.mix.gain);
    // A negative last gain marks a voice that has not been mixed yet. It begins at its own gain,
    // where a ramp up from zero would soften its attack.
    if (voice.mix.lastGain[0] < 0.0f) {
      voice.mix.lastGain[0] = voice.mix.gain[0];
      voice.mix.lastGain[1] = voice.mix.gain[1];
    }
  }
}

void AudioSystem::Render(uint32_t frames, std::vector<int16_t>& out) {
  out.resize(static_cast<size_t>(frames) * audio::kChannels);
  uint32_t done = 0;
  while (done < frames) {
    const uint32_t block = std::min(kBlock, frames - done);
    // Notes are started before the gains are set, so that a new voice has its gains before its
    // first mix.
    ScheduleMusic(block);
    UpdateGains(block);
    _mix.clear();
    _mixSlots.clear();
    for (uint32_t i = 0; i < _voices.size(); ++i) {
      Voice& voice = _voices[i];
      if (!voice.active) continue;
      // A held effect, once faded out, waits where it is.
      if (_paused && !voice.music && voice.order <= _pausedAt && voice.mix.lastGain[0] == 0.0f &&
          voice.mix.lastGain[1] == 0.0f) {
        continue;
      }
      _mix.push_back(voice.mix);
      // Held voices are left out of the mix, so its indices differ from those of _voices; the slot
      // leads each entry back to its voice.
      _mixSlots.push_back(i);
    }
    Mixer::Mix(_mix, std::span<int16_t>(out.data() + static_cast<size_t>(done) * audio::kChannels,
                                         static_cast<size_t>(block) * audio::kChannels),
               _mixer);
    for (size_t k = 0; k < _mix.size(); ++k) {
      Voice& voice = _voices[_mixSlots[k]];
      // The mixer worked on copies, so its changes are copied back; otherwise the voice would play
      // the same stretch again in the next block.
      voice.mix = _mix[k];
      if (voice.mix.done) voice.active = false;
    }
    done += block;
  }
}

void AudioSystem::BeginFrame(float dt) {
  // Game time stands still as well while there is no output.
  if (!_output) return;
  // Game time as the frames pass, across reloads (each load starts the scene's clock anew).
  _gameTime += dt;
  // About a millisecond of making a frame.
  MakeAhead(200000);
  const uint32_t frames = _output->FramesDue(_gameTime);
  // With no frames due, nothing is mixed, so voices, fades and ducking stay exactly where they
  // are.
  if (frames == 0) return;
  Render(frames, _block);
  _output->Write(_block);
}

void AudioSystem::OnSceneCleared() {
  // What followed an object of the old scene stays where it was; what loops would never end.
  for (Voice& voice : _voices) {
    if (voice.active && !voice.music && voice.mix.loop) voice.active = false;
  }
}

}  // namespace engine
