#include <SDL.h>

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFormat.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace engine {
namespace {

// How far ahead of the speaker the mix is kept: enough for a frame that comes late, little
// enough that a sound answers its event at once (about 46 ms, plus the device's buffer).
constexpr uint32_t kAheadFrames = 2048;
constexpr uint16_t kDeviceFrames = 1024;

#ifdef __EMSCRIPTEN__
// Browsers start an audio context only inside a gesture, and a finger going down is not
// one everywhere; the lift (or a click, or a key) is. The context is asked to resume then.
int ResumeOnGesture(void*, SDL_Event* event) {
  if (event->type == SDL_FINGERUP || event->type == SDL_MOUSEBUTTONUP || event->type == SDL_KEYUP) {
    EM_ASM({
      if (typeof Module['SDL2'] === 'object' && Module['SDL2'].audioContext &&
          Module['SDL2'].audioContext.state === 'suspended') {
        Module['SDL2'].audioContext.resume();
      }
    });
  }
  return 1;
}
#endif

class SdlAudioDevice final : public AudioOutput {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID device) : _device(device) {}
  ~SdlAudioDevice() override {
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(ResumeOnGesture, nullptr);
#endif
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  uint32_t FramesDue(double) override {
    const uint32_t queued = SDL_GetQueuedAudioSize(_device) / (audio::kChannels * sizeof(int16_t));
    return queued >= kAheadFrames ? 0 : kAheadFrames - queued;
  }
  void Write(std::span<const int16_t> samples) override {
    SDL_QueueAudio(_device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
  }

 private:
  SDL_AudioDeviceID _device;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = audio::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = audio::kChannels;
  wanted.samples = kDeviceFrames;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    error = std::string("no sound: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
#ifdef __EMSCRIPTEN__
  SDL_AddEventWatch(ResumeOnGesture, nullptr);
#endif
  return std::make_unique<SdlAudioDevice>(device);
}

}  // namespace engine
