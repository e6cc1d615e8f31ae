#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/FileReplace.h"

namespace engine {

// The mix rendered from game time, whatever the frame rate or the wall clock: by the audio
// system's game time t, exactly round(t × kSampleRate) frames have been written, so a sound
// started at game time t begins at that frame. Into a WAV file (16-bit stereo PCM), into
// memory, or both. The file is written through a checked replacement: it grows as a
// temporary beside the target and takes the target's place at Finish, so a failed write
// (a full disk) leaves the old file as it was and no temporary. A device or a pipe is
// written as it goes, its header saying "as long as it runs".
class AudioCapture final : public AudioOutput {
 public:
  // Memory only.
  AudioCapture() = default;
  // Streams into `file` (a link is written through to its target); `keep` also keeps the
  // samples in memory. Check Ok().
  explicit AudioCapture(const std::filesystem::path& file, bool keep = false);
  // Destroyed before Finish, it leaves the target as it was.
  ~AudioCapture() override;
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  // False once opening or a write failed (nothing more is written); Error() says why.
  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }
  // Writes what is left, the header with the length, and puts the file in the target's
  // place. True when all of it was written; after the first call it only repeats the answer.
  bool Finish();
  bool WritesFile() const { return !_path.empty(); }
  const std::filesystem::path& Path() const { return _path; }

  uint32_t FramesDue(double gameTime) override;
  void Write(std::span<const int16_t> samples) override;

  const std::vector<int16_t>& Samples() const { return _samples; }  // interleaved
  uint64_t FramesWritten() const { return _frames; }

 private:
  std::string Header(bool lengthKnown) const;
  bool Flush();

  std::filesystem::path _path;
  FileReplacement _file;
  std::string _pending;  // bytes not yet written to the file
  bool _finished = false;
  bool _keep = true;
  std::vector<int16_t> _samples;
  uint64_t _frames = 0;
  std::string _error;
};

}  // namespace engine
