// The sound's costs on the default content: making every sound and music track at
// start-up (on one core), and a frame's mix (a 60th of a second) with 16 effects playing
// over the music, both through the mixer alone and through the scene's audio system. Prints
// a hash of the mixed samples beside the figures, so that a faster run that mixes something
// else shows. With --wav-dir DIR it also writes every sound and track there, to listen to.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/BenchFigures.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MusicBank.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

constexpr uint32_t kFrame = engine::audio::kSampleRate / 60;  // 735 frames

std::string Read(const std::string& name) {
  std::ifstream in(std::string(STRETCHER_SOURCE_DIR) + "/content/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The default content's banks, loaded into a silent scene (nothing is made yet).
struct Banks {
  Banks() {
    const auto loaded = engine::ContentLoader::LoadTexts({{"sounds.json", Read("sounds.json")}, {"music.json", Read("music.json")}});
    if (!loaded.content || !loaded.problems.empty()) return;
    engine::ContentRegistry registry;
    engine::RegisterAudioTypes(registry);
    {
      auto build = scene.Build();
      engine::ContentBuilder::Build(*loaded.content, registry, scene);
    }
    for (engine::Transform* root : scene.Roots()) {
      if (auto* bank = root->gameObject().GetComponent<engine::SoundBank>()) sounds = bank;
      if (auto* bank = root->gameObject().GetComponent<engine::MusicBank>()) music = bank;
    }
  }
  bool Ok() const { return sounds && music && !sounds->sounds.empty() && !music->tracks.empty(); }
  engine::Scene scene;
  engine::SoundBank* sounds = nullptr;
  engine::MusicBank* music = nullptr;
};

Banks& Shared() {
  static Banks banks;
  return banks;
}

// What start-up makes: a fresh system given an output and the banks (range 0: both, 1:
// the sounds, 2: the music).
void BM_Make(benchmark::State& state) {
  Banks& banks = Shared();
  size_t samples = 0;
  for (auto _ : state) {
    engine::Scene scene;
    engine::AudioSystem& audio = engine::AudioSystem::Of(scene);
    audio.SetOutput(std::make_unique<engine::AudioCapture>());
    if (state.range(0) != 2) audio.AddSounds(banks.sounds->sounds);
    if (state.range(0) != 1) audio.AddMusic(banks.music->tracks);
    benchmark::DoNotOptimize(&audio);
  }
  for (const engine::SoundDef& sound : banks.sounds->sounds) samples += engine::SoundSynth::LengthOf(sound, {});
  state.counters["effect_seconds"] = static_cast<double>(samples) / engine::audio::kSampleRate;
}
BENCHMARK(BM_Make)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// Every note of both tracks, which the frames after start-up make a millisecond at a time.
void BM_MakeEveryNote(benchmark::State& state) {
  Banks& banks = Shared();
  for (auto _ : state) {
    engine::Scene scene;
    engine::AudioSystem& audio = engine::AudioSystem::Of(scene);
    audio.SetOutput(std::make_unique<engine::AudioCapture>());
    audio.AddMusic(banks.music->tracks);
    audio.MakeAllMusic();
    benchmark::DoNotOptimize(&audio);
  }
}
BENCHMARK(BM_MakeEveryNote)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The mixer alone: 16 voices, half of them pitched (read between samples), for a frame.
void BM_MixSixteenVoices(benchmark::State& state) {
  Banks& banks = Shared();
  std::vector<std::vector<float>> made;
  for (const engine::SoundDef& sound : banks.sounds->sounds) made.push_back(engine::SoundSynth::Render(sound, 1));
  std::vector<engine::MixVoice> voices(16);
  std::vector<int16_t> out(kFrame * 2);
  engine::Mixer::State mixer;
  uint64_t hash = 1469598103934665603ull;
  for (auto _ : state) {
    for (size_t i = 0; i < voices.size(); ++i) {
      engine::MixVoice& v = voices[i];
      if (v.done || !v.samples) {
        const std::vector<float>& s = made[i % made.size()];
        v = engine::MixVoice{};
        v.samples = s.data();
        v.length = static_cast<uint32_t>(s.size());
        v.loop = true;
        v.rate = i % 2 ? 1.0f + 0.06f * static_cast<float>(i) : 1.0f;
        v.gain[0] = v.lastGain[0] = 0.05f;
        v.gain[1] = v.lastGain[1] = 0.04f;
      }
    }
    engine::Mixer::Mix(voices, out, mixer);
    hash = bench_support::Hash(hash, out[100]);
  }
  state.counters["hash"] = static_cast<double>(hash % 1000000);
}
BENCHMARK(BM_MixSixteenVoices)->Unit(benchmark::kMicrosecond);

// A frame of the scene's system: the run theme sequenced and mixed, 16 effects placed in the
// world (no camera: not panned), voices restarted as they end.
void BM_SystemFrameSixteenEffectsAndMusic(benchmark::State& state) {
  Banks& banks = Shared();
  engine::Scene scene;
  engine::AudioSystem& audio = engine::AudioSystem::Of(scene);
  audio.SetOutput(std::make_unique<engine::AudioCapture>());
  audio.AddSounds(banks.sounds->sounds);
  audio.AddMusic(banks.music->tracks);
  audio.PlayMusic("run", 0.01f);
  std::vector<engine::VoiceHandle> voices(16);
  std::vector<int16_t> out;
  size_t next = 0;
  for (auto _ : state) {
    for (engine::VoiceHandle& voice : voices) {
      if (audio.IsPlaying(voice)) continue;
      const engine::SoundDef& sound = banks.sounds->sounds[next++ % banks.sounds->sounds.size()];
      engine::AudioSystem::PlayOptions options;
      options.position = engine::Vector3(static_cast<float>(next % 7), 0.0f, 3.0f);
      voice = audio.Play(sound.name, options);
    }
    audio.Render(kFrame, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["effects"] = audio.EffectVoicesPlaying();
  state.counters["music_voices"] = audio.MusicVoicesPlaying();
}
BENCHMARK(BM_SystemFrameSixteenEffectsAndMusic)->Unit(benchmark::kMicrosecond);

// Every sound, and a pass of each track, into DIR/<name>.wav.
int WriteAll(const std::string& folder) {
  Banks& banks = Shared();
  engine::Scene scene;
  engine::AudioSystem& audio = engine::AudioSystem::Of(scene);
  audio.SetOutput(std::make_unique<engine::AudioCapture>());
  audio.AddSounds(banks.sounds->sounds);
  audio.AddMusic(banks.music->tracks);
  std::vector<int16_t> out;
  for (const engine::SoundDef& sound : banks.sounds->sounds) {
    engine::AudioCapture file(folder + "/" + sound.name + ".wav");
    if (!file.Ok()) return std::fprintf(stderr, "%s\n", file.Error().c_str()), 2;
    audio.Play(sound.name);
    const auto frames = static_cast<uint32_t>(engine::SoundSynth::LengthOf(sound, {}) + 2205);
    audio.Render(frames, out);
    file.Write(out);
    if (!file.Finish()) return std::fprintf(stderr, "%s\n", file.Error().c_str()), 2;
  }
  for (const engine::MusicTrack& track : banks.music->tracks) {
    engine::AudioCapture file(folder + "/music-" + track.name + ".wav");
    if (!file.Ok()) return std::fprintf(stderr, "%s\n", file.Error().c_str()), 2;
    audio.PlayMusic(track.name, 0.01f);
    const auto frames = static_cast<uint32_t>(audio.MusicSeconds(track.name) * engine::audio::kSampleRate);
    audio.Render(frames, out);
    file.Write(out);
    if (!file.Finish()) return std::fprintf(stderr, "%s\n", file.Error().c_str()), 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!Shared().Ok()) {
    std::fprintf(stderr, "bench_audio: cannot load the sounds and music from %s/content\n", STRETCHER_SOURCE_DIR);
    return 2;
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--wav-dir") == 0) return WriteAll(argv[i + 1]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("cores: %d\n", bench_support::UsableCores());
  return 0;
}
