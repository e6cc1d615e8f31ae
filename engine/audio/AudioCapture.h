#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The mix rendered from game time, whatever the frame rate or the wall clock: by the audio
// system's game time t, exactly round(t × kSampleRate) frames have been written, so a sound
// started at game time t begins at that frame. Into a WAV file (16-bit stereo PCM; its
// header is written again as the file grows, so a run cut short still leaves a file that
// plays), into memory, or both.
class AudioCapture final : public AudioOutput {
 public:
  // Memory only.
  AudioCapture() = default;
  // Streams into `file`; `keep` also keeps the samples in memory. Check Ok().
  explicit AudioCapture(const std::filesystem::path& file, bool keep = false);
  ~AudioCapture() override;
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }

  uint32_t FramesDue(double gameTime) override;
  void Write(std::span<const int16_t> samples) override;

  const std::vector<int16_t>& Samples() const { return _samples; }  // interleaved
  uint64_t FramesWritten() const { return _frames; }

 private:
  void WriteHeader();

  std::FILE* _file = nullptr;
  bool _keep = true;
  std::vector<int16_t> _samples;
  uint64_t _frames = 0;
  uint64_t _framesAtHeader = 0;
  std::string _error;
};

}  // namespace engine
