#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MusicScore.h"
#include "engine/audio/SoundDef.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;
class Transform;

// A playing effect, for stopping it; stale once it ended (Stop does nothing then).
struct VoiceHandle {
  uint32_t slot = UINT32_MAX;
  uint32_t generation = 0;
};

// The scene's sound: the sounds and music tracks content describes, made once when they
// are first added to a system that has an output, and the voices that play them, mixed
// into that output at the start of every frame (paused frames too: the device plays on,
// and a capture writes what game time asks for, which is nothing while paused).
//
// Effects take up to `effectVoices` voices; past that a new sound replaces the oldest
// voice of the lowest priority at or below its own, or is not played. A sound with a
// `maxPerSecond` starts at most that often. A sound placed in the world is panned and
// attenuated from the main camera, and follows the transform it was started on. Music
// plays one track at a time on voices of its own (a new track fades the old one out), on
// the music bus, under the ducking of the sounds that ask for it and of the pause.
//
// Without an output nothing is made or mixed and Play returns at once: headless runs cost
// nothing. The effects are made when they are added; the music's notes a few at a time over
// the first frames (and at once when one is due before its turn), so start-up does not wait
// for whole tracks. Survives reloads: what was made stays, the looping effects stop.
class AudioSystem final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Audio;
  static constexpr int32_t kDefaultEffectVoices = 16;
  static constexpr int32_t kMusicVoices = 24;

  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  // The scene's system, added on first use.
  static AudioSystem& Of(Scene& scene);

  // Null: silent and free.
  void SetOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput* Output() const { return _output.get(); }
  bool Audible() const { return _output != nullptr; }

  // From content (SoundBank, MusicBank). A description already added under its name is
  // replaced only when it differs, so a reload makes nothing again.
  void AddSounds(std::span<const SoundDef> sounds);
  void AddMusic(std::span<const MusicTrack> tracks);
  bool HasSound(std::string_view name) const;
  bool HasMusic(std::string_view name) const;
  // A track's length before it repeats; 0 for none.
  double MusicSeconds(std::string_view name) const;

  struct PlayOptions {
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate: 2 is an octave up
    std::optional<Vector3> position;  // in the world; none: not placed
    Transform* follow = nullptr;      // placed at this transform, and moved with it
  };
  // Plays a sound by name; an unknown name writes one error line a name.
  VoiceHandle Play(std::string_view sound, const PlayOptions& options);
  VoiceHandle Play(std::string_view sound) { return Play(sound, PlayOptions{}); }
  void Stop(VoiceHandle voice);
  bool IsPlaying(VoiceHandle voice) const;

  // Fades the playing track out and this one in from its start, over `fade` seconds; the
  // same track again goes on as it is. An empty name fades to silence.
  void PlayMusic(std::string_view track, float fade = 1.0f);
  const std::string& MusicPlaying() const { return _musicName; }

  void SetVolume(AudioBus bus, float volume);  // 0 to 1
  float Volume(AudioBus bus) const { return _volume[static_cast<int>(bus)]; }
  void SetEffectVoices(int32_t count);

  // Vibrates the device (a phone's browser; nothing elsewhere) by a pattern of milliseconds
  // on, off, on..., unless the player turned it off.
  void Vibrate(std::span<const int32_t> pattern);
  void SetHaptics(bool on) { _haptics = on; }
  bool Haptics() const { return _haptics; }
  // Every pattern asked for while on, for tests.
  const std::vector<std::vector<int32_t>>& Vibrations() const { return _vibrations; }

  // Paused: the effects hold where they are and the music ducks; unpaused, both go on.
  void SetPaused(bool paused);
  bool Paused() const { return _paused; }

  // Game time since the system was made (the sum of the frames' deltas, so it goes on
  // through reloads, which start the scene's clock again): what a capture is paced by.
  double GameTime() const { return _gameTime; }
  // Every start, for tests and the capture's own checks: what started at which GameTime().
  struct Start {
    std::string sound;
    double time = 0.0;
    float pitch = 1.0f;
  };
  const std::vector<Start>& Starts() const { return _starts; }
  void KeepStarts(bool keep) { _keepStarts = keep; }
  int32_t EffectVoicesPlaying() const;
  int32_t MusicVoicesPlaying() const;
  float MusicDuck() const { return _duck; }

  // Mixes the frames the output asks for.
  void BeginFrame(float dt) override;
  void OnSceneCleared() override;

  // Makes every note of every track now, instead of over the coming frames.
  void MakeAllMusic() { MakeAhead(UINT64_MAX); }
  // Mixes `frames` frames now into `out` (for the benchmark and tests; BeginFrame uses it).
  void Render(uint32_t frames, std::vector<int16_t>& out);

 private:
  struct Sound {
    SoundDef def;
    std::string key;  // the description as written, to tell a changed one
    std::vector<float> samples;
    bool made = false;
    double lastStart = -1e9;
  };
  struct Music {
    MusicTrack def;
    std::string key;
    MusicScore score;
    std::vector<std::vector<float>> samples;  // per score sound, made as the music needs it
    std::vector<bool> noteMade;
    size_t nextToMake = 0;  // sounds are listed by first use: the next one not yet made
    bool made = false;      // sequenced
  };
  struct Voice {
    MixVoice mix;
    uint32_t generation = 0;
    bool active = false;
    bool music = false;
    int32_t priority = 0;
    uint64_t order = 0;  // starts counted, for the oldest
    float volume = 1.0f;
    float pan = 0.0f;        // for music, and effects not placed
    float duck = 0.0f;       // what it asks of the music
    float duckRelease = 0.6f;
    int32_t track = 0;       // music: which of the two fading tracks it belongs to
    bool placed = false;
    Vector3 position{0.0f};
    Ref<Transform> follow;
    float nearDistance = 6.0f;
    float maxDistance = 80.0f;
  };
  struct TrackPlay {
    Music* music = nullptr;
    double frame = 0.0;   // frames into the track since it started
    size_t next = 0;      // the next note of the pass
    int64_t pass = 0;
    float fade = 0.0f;    // its level now
    float fadeTarget = 0.0f;
    float fadeStep = 0.0f;  // per frame
  };

  void Make(Sound& sound);
  void Make(Music& music);
  void MakeNote(Music& music, size_t sound);
  // Makes the music's notes ahead of their use, the playing track's first, within a budget
  // of samples a frame, so that no frame pays for a whole track.
  void MakeAhead(uint64_t budget);
  uint32_t TakeVoice(bool music, int32_t priority);
  void ScheduleMusic(uint32_t frames);
  void UpdateGains(uint32_t frames);
  void ListenerPose(Vector3& position, Quaternion& rotation, bool& found) const;

  Scene& _scene;
  std::unique_ptr<AudioOutput> _output;
  std::unordered_map<std::string, std::unique_ptr<Sound>> _sounds;
  std::unordered_map<std::string, std::unique_ptr<Music>> _music;
  std::vector<std::string> _unknown;  // names already reported
  std::vector<Voice> _voices;
  std::vector<MixVoice> _mix;  // gathered for the mixer
  std::vector<uint32_t> _mixSlots;
  std::vector<int16_t> _block;
  Mixer::State _mixer;
  int32_t _effectVoices = kDefaultEffectVoices;
  uint64_t _order = 0;
  float _volume[2] = {1.0f, 1.0f};
  bool _paused = false;
  uint64_t _pausedAt = 0;  // the effects started up to this count are held by the pause
  float _duck = 0.0f;  // the music's ducking now, 0 to 1
  float _duckRelease = 0.6f;  // seconds it takes to come back
  TrackPlay _tracks[2];  // 0: the current track, 1: the one fading out
  std::string _musicName;
  std::vector<Start> _starts;
  bool _keepStarts = false;
  bool _haptics = true;
  double _gameTime = 0.0;  // seconds of game time since the system was made, reloads and all
  std::vector<std::vector<int32_t>> _vibrations;
};

}  // namespace engine
