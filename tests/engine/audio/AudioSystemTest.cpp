#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioFormat.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/engine/audio/AudioMeasures.h"
#include "tests/support/TempDir.h"

namespace {

using engine::AudioBus;
using engine::AudioSystem;
using engine::SoundDef;
using engine::SoundLayer;
using engine::Waveform;
using testing_support::FirstSound;
using testing_support::Rms;

constexpr double kRate = engine::audio::kSampleRate;
constexpr double kFrame = 1.0 / 60.0;

SoundDef Tone(const char* name, float frequency, float seconds, int32_t priority = 1) {
  SoundLayer layer;
  layer.wave = Waveform::Sine;
  layer.frequency = frequency;
  layer.sustain = seconds;
  layer.decay = 0.0f;
  SoundDef def;
  def.name = name;
  def.layers = {layer};
  def.priority = priority;
  return def;
}

// One note held through the track (or, with ". ", a note a second and a second's rest).
engine::MusicTrack Drone(const char* name, float frequency, const char* notes = "A4 -") {
  engine::MusicTrack track;
  track.name = name;
  track.tempo = 60;
  track.stepsPerBeat = 1;  // a second a step
  engine::MusicInstrument organ;
  organ.name = "organ";
  organ.volume = 1.0f;
  SoundLayer layer;
  layer.wave = Waveform::Sine;
  layer.frequency = frequency;
  layer.decay = 0.0f;
  organ.layers = {layer};
  track.instruments = {organ};
  track.patterns = {{"p", 2, {{"organ", notes}}}};
  track.order = {{"p", 0}};
  return track;
}

// A scene whose sound goes into memory, frame by frame.
struct Heard {
  engine::Scene scene;
  AudioSystem& audio = AudioSystem::Of(scene);
  engine::AudioCapture* capture = nullptr;

  Heard() {
    auto out = std::make_unique<engine::AudioCapture>();
    capture = out.get();
    audio.SetOutput(std::move(out));
    audio.KeepStarts(true);
  }
  void Run(double seconds) { scene.Simulate(seconds, kFrame); }
  const std::vector<int16_t>& Samples() const { return capture->Samples(); }
  size_t FrameAt(double seconds) const { return static_cast<size_t>(std::llround(seconds * kRate)); }
  double Level(double from, double to, int channel = 2) const {
    return Rms(Samples(), FrameAt(from), FrameAt(to), channel);
  }
};

TEST(AudioSystem, StartsASoundAtTheFrameOfTheGameTimeItWasPlayedAt) {
  Heard h;
  const SoundDef beep = Tone("beep", 1000, 0.05f);
  h.audio.AddSounds({&beep, 1});
  std::vector<double> played;
  for (int i = 0; i < 5; ++i) {
    h.Run(0.37 + 0.011 * i);  // frames that are not a block's length
    played.push_back(h.audio.GameTime());
    h.audio.Play("beep");
  }
  h.Run(0.2);
  EXPECT_EQ(h.capture->FramesWritten(), h.FrameAt(h.audio.GameTime()));
  for (const double t : played) {
    const size_t onset = FirstSound(h.Samples(), h.FrameAt(t) - 200, 0.01);
    EXPECT_GE(onset, h.FrameAt(t)) << t;
    EXPECT_LE(onset, h.FrameAt(t) + 44) << t;  // within a millisecond (its rise)
  }
}

TEST(AudioSystem, GivesAFullSetOfVoicesToTheHigherPriorityAndRefusesTheLower) {
  Heard h;
  const SoundDef sounds[] = {Tone("low", 300, 5, 1), Tone("lower", 300, 5, 0), Tone("high", 300, 5, 5)};
  h.audio.AddSounds(sounds);
  h.audio.SetEffectVoices(4);
  std::vector<engine::VoiceHandle> lows;
  for (int i = 0; i < 4; ++i) {
    lows.push_back(h.audio.Play("low"));
    h.Run(kFrame);
  }
  EXPECT_FALSE(h.audio.IsPlaying(h.audio.Play("lower")));
  const engine::VoiceHandle high = h.audio.Play("high");
  EXPECT_TRUE(h.audio.IsPlaying(high));
  EXPECT_FALSE(h.audio.IsPlaying(lows[0]));  // the oldest of the lowest went
  EXPECT_TRUE(h.audio.IsPlaying(lows[1]));
  EXPECT_EQ(h.audio.EffectVoicesPlaying(), 4);
  EXPECT_TRUE(h.audio.IsPlaying(h.audio.Play("low")));  // a low one takes a low one's place
  EXPECT_TRUE(h.audio.IsPlaying(high));
}

TEST(AudioSystem, StartsARateLimitedSoundAtMostItsRateHoweverOftenItIsAsked) {
  Heard h;
  SoundDef death = Tone("death", 800, 0.02f);
  death.maxPerSecond = 5;
  h.audio.AddSounds({&death, 1});
  h.Run(0.5);
  // 40 deaths in one second, some in the same frame.
  for (int i = 0; i < 40; ++i) {
    h.audio.Play("death");
    if (i % 2) h.Run(kFrame * 3);
  }
  h.Run(0.5);
  const auto& starts = h.audio.Starts();
  EXPECT_GE(starts.size(), 1u);
  EXPECT_LE(starts.size(), 5u);
  // And what is heard: an onset for each start, nothing else.
  size_t onsets = 0;
  for (size_t f = FirstSound(h.Samples(), 0, 0.01); f != SIZE_MAX; f = FirstSound(h.Samples(), f + 2000, 0.01)) ++onsets;
  EXPECT_EQ(onsets, starts.size());
}

TEST(AudioSystem, IsSilentAtVolumeZeroAndHeardAtOne) {
  for (const float volume : {0.0f, 1.0f}) {
    Heard h;
    const SoundDef beep = Tone("beep", 440, 0.5f);
    const engine::MusicTrack drone = Drone("drone", 220);
    h.audio.AddSounds({&beep, 1});
    h.audio.AddMusic({&drone, 1});
    h.audio.SetVolume(AudioBus::Music, volume);
    h.audio.SetVolume(AudioBus::Effects, volume);
    h.audio.PlayMusic("drone", 0.05f);
    h.audio.Play("beep");
    h.Run(1.0);
    if (volume == 0.0f) {
      EXPECT_EQ(testing_support::Peak(h.Samples()), 0);
    } else {
      EXPECT_GT(h.Level(0.2, 0.5), 0.2);
    }
  }
}

TEST(AudioSystem, PansAndAttenuatesAPlacedSoundFromTheCamera) {
  struct Case {
    const char* name;
    engine::Vector3 at;
    double left, right;  // levels, roughly
  };
  Heard near;
  auto& camera = near.scene.CreateObject("Camera");
  camera.AddComponent<engine::Camera>();
  const SoundDef hum = Tone("hum", 440, 1.0f);
  near.audio.AddSounds({&hum, 1});
  const auto levels = [&](engine::Vector3 at) {
    const double start = near.audio.GameTime();
    AudioSystem::PlayOptions options;
    options.position = at;
    near.audio.Play("hum", options);
    near.Run(1.2);
    return std::pair{near.Level(start + 0.2, start + 0.8, 0), near.Level(start + 0.2, start + 0.8, 1)};
  };
  const auto ahead = levels({0, 0, 3});
  const auto right = levels({5, 0, 3});
  const auto left = levels({-5, 0, 3});
  const auto far = levels({0, 0, 60});
  const auto beyond = levels({0, 0, 100});
  EXPECT_NEAR(ahead.first, ahead.second, 1e-3);
  EXPECT_GT(right.second, right.first * 2);
  EXPECT_GT(left.first, left.second * 2);
  EXPECT_LT(far.first, ahead.first * 0.2);
  EXPECT_GT(far.first, 0.0);
  EXPECT_EQ(beyond.first + beyond.second, 0.0);
}

TEST(AudioSystem, HoldsTheEffectsAndDucksTheMusicWhilePaused) {
  Heard h;
  const SoundDef tone = Tone("tone", 660, 1.0f);
  const SoundDef tap = Tone("tap", 1200, 0.1f);
  const SoundDef sounds[] = {tone, tap};
  const engine::MusicTrack drone = Drone("drone", 220);
  h.audio.AddSounds(sounds);
  h.audio.AddMusic({&drone, 1});
  h.audio.SetVolume(AudioBus::Effects, 0.0f);  // the music alone first
  h.audio.PlayMusic("drone", 0.01f);
  h.Run(0.5);
  const double music = h.Level(0.1, 0.5);
  h.audio.SetVolume(AudioBus::Effects, 1.0f);
  const engine::VoiceHandle voice = h.audio.Play("tone");
  h.Run(0.4);
  // A pause is game time standing still: the capture follows game time, so a device's
  // frames are what a pause plays; render them as the device would.
  h.audio.SetPaused(true);
  std::vector<int16_t> paused;
  h.audio.Play("tap");  // a button on the pause menu is heard
  h.audio.Render(static_cast<uint32_t>(kRate), paused);
  EXPECT_TRUE(h.audio.IsPlaying(voice));
  EXPECT_GT(Rms(paused, 0, 4000), 0.0);                 // the tap
  EXPECT_LT(Rms(paused, 30000, 44100), music * 0.6);    // the music alone, ducked
  EXPECT_GT(Rms(paused, 30000, 44100), music * 0.2);
  h.audio.SetPaused(false);
  h.Run(0.4);
  EXPECT_TRUE(h.audio.IsPlaying(voice));  // 0.8 s of its second played
  h.Run(0.4);
  EXPECT_FALSE(h.audio.IsPlaying(voice));
}

TEST(AudioSystem, DucksTheMusicUnderASoundThatAsksAndBringsItBack) {
  Heard h;
  SoundDef fanfare = Tone("fanfare", 880, 1.0f);
  fanfare.duckMusic = 0.8f;
  fanfare.duckRelease = 0.3f;
  fanfare.volume = 0.0f;  // heard for its ducking alone
  const engine::MusicTrack drone = Drone("drone", 220);
  h.audio.AddSounds({&fanfare, 1});
  h.audio.AddMusic({&drone, 1});
  h.audio.PlayMusic("drone", 0.01f);
  h.Run(0.3);
  h.audio.Play("fanfare");
  h.Run(1.6);
  const double before = h.Level(0.1, 0.3);
  const double under = h.Level(0.5, 1.2);
  const double after = h.Level(1.7, 1.9);
  EXPECT_NEAR(under / before, 0.2, 0.03);
  EXPECT_NEAR(after / before, 1.0, 0.03);
}

TEST(AudioSystem, LoopsATrackAndFadesFromOneTrackToTheNext) {
  Heard h;
  const engine::MusicTrack tracks[] = {Drone("low", 220, "A4 ."), Drone("high", 880)};
  h.audio.AddMusic(tracks);
  ASSERT_DOUBLE_EQ(h.audio.MusicSeconds("low"), 2.0);
  h.audio.PlayMusic("low", 0.01f);
  h.Run(4.5);
  // A note a second, then a second's rest, again and again.
  EXPECT_GT(h.Level(0.2, 0.8), 0.1);
  EXPECT_LT(h.Level(1.3, 1.9), 0.01);
  EXPECT_GT(h.Level(2.2, 2.8), 0.1);
  EXPECT_EQ(h.audio.MusicPlaying(), "low");
  h.audio.PlayMusic("low");  // already playing: goes on
  h.audio.PlayMusic("high", 1.0f);
  h.Run(2.0);
  EXPECT_EQ(h.audio.MusicPlaying(), "high");
  EXPECT_GT(h.Level(4.7, 4.9), 0.05);  // low fading out under high fading in
  EXPECT_GT(h.Level(5.6, 6.0), 0.1);   // high, on its own
}

TEST(AudioSystem, CostsNothingWithoutAnOutput) {
  engine::Scene scene;
  AudioSystem& audio = AudioSystem::Of(scene);
  const SoundDef beep = Tone("beep", 440, 0.5f);
  audio.AddSounds({&beep, 1});
  audio.KeepStarts(true);
  EXPECT_FALSE(audio.IsPlaying(audio.Play("beep")));
  EXPECT_TRUE(audio.Starts().empty());
  engine::LogCapture log;
  EXPECT_FALSE(audio.IsPlaying(audio.Play("no such sound")));
  EXPECT_TRUE(log.ErrorLines().empty());  // not even looked up
}

// Silent first (a headless run) and given the banks again at a reload: an output that comes
// then hears the track that was chosen, and the sounds.
TEST(AudioSystem, MakesWhatItWasGivenWhenAnOutputComesLater) {
  engine::Scene scene;
  AudioSystem& audio = AudioSystem::Of(scene);
  const SoundDef beep = Tone("beep", 440, 0.5f);
  const engine::MusicTrack drone = Drone("drone", 220);
  audio.AddSounds({&beep, 1});
  audio.AddMusic({&drone, 1});
  audio.PlayMusic("drone", 0.01f);
  audio.AddSounds({&beep, 1});  // the banks wake again at a reload
  audio.AddMusic({&drone, 1});
  auto out = std::make_unique<engine::AudioCapture>();
  engine::AudioCapture* capture = out.get();
  audio.SetOutput(std::move(out));
  scene.Simulate(0.5, kFrame);
  EXPECT_GT(Rms(capture->Samples(), 4410, 22050), 0.1);
  EXPECT_TRUE(audio.IsPlaying(audio.Play("beep")));
}

// The file takes the old one's place only once the capture is finished: one given up
// before that leaves the old file and no temporary.
TEST(AudioCapture, WritesAWaveFileThatSaysHowLongItIs) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("mix.wav"), "the old mix");
  {
    engine::AudioCapture abandoned(dir.File("mix.wav"));
    ASSERT_TRUE(abandoned.Ok());
    abandoned.Write(std::vector<int16_t>(44100 * 2, 1000));
  }
  EXPECT_EQ(testing_support::ReadFile(dir.File("mix.wav")), "the old mix");
  {
    engine::AudioCapture capture(dir.File("mix.wav"));
    ASSERT_TRUE(capture.Ok());
    EXPECT_EQ(capture.FramesDue(0.5), 22050u);
    std::vector<int16_t> half(22050 * 2, 1000);
    capture.Write(half);
    EXPECT_EQ(capture.FramesDue(0.5), 0u);
    EXPECT_EQ(testing_support::ReadFile(dir.File("mix.wav")), "the old mix");
    EXPECT_TRUE(capture.Finish());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1)
      << "a temporary was left";
  const std::string bytes = testing_support::ReadFile(dir.File("mix.wav"));
  ASSERT_EQ(bytes.size(), 44u + 22050 * 4);
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 22050u * 4);
  std::filesystem::create_directories(dir.Path() / "folder.wav");
  EXPECT_FALSE(engine::AudioCapture(dir.Path() / "folder.wav").Ok());
}

}  // namespace
