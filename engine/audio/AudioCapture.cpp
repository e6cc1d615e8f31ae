#include "engine/audio/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

void Put32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
void Put16(unsigned char* at, uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

// Bytes gathered before each write to the file.
constexpr size_t kWriteEvery = 64 * 1024;

}  // namespace

AudioCapture::AudioCapture(const std::filesystem::path& file, bool keep) : _path(file), _keep(keep) {
  ReplacePolicy policy;
  policy.followLinks = true;            // a link the user made names where the mix goes
  policy.writeIntoSpecialFiles = true;  // /dev/null, a pipe: written as they stand
  if (!_file.Open(file, policy)) {
    _error = _file.Problem();
    return;
  }
  _pending = Header(false);
}

AudioCapture::~AudioCapture() = default;  // an unfinished file is abandoned

std::string AudioCapture::Header(bool lengthKnown) const {
  // RIFF sizes are 32 bits: a capture stops growing its header at 4 GB (6.7 hours). A file
  // written as it goes says the most, which players read as "until it ends".
  const uint64_t bytes = lengthKnown ? std::min<uint64_t>(_frames * 4, 0xFFFFFFFFull - 36) : 0xFFFFFFFFull - 36;
  unsigned char header[44];
  std::memcpy(header, "RIFF", 4);
  Put32(header + 4, static_cast<uint32_t>(36 + bytes));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);  // PCM
  Put16(header + 22, audio::kChannels);
  Put32(header + 24, audio::kSampleRate);
  Put32(header + 28, audio::kSampleRate * audio::kChannels * 2);
  Put16(header + 32, audio::kChannels * 2);
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, static_cast<uint32_t>(bytes));
  return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

bool AudioCapture::Flush() {
  if (!_error.empty() || _pending.empty()) return _error.empty();
  if (!_file.Append(_pending)) _error = _file.Problem();
  _pending.clear();
  return _error.empty();
}

bool AudioCapture::Finish() {
  if (_finished || _path.empty()) return _error.empty();
  _finished = true;
  if (!Flush()) return false;
  if (!_file.WritesInPlace() && !_file.Overwrite(0, Header(true))) {
    _error = _file.Problem();
    return false;
  }
  if (!_file.Commit()) _error = _file.Problem();
  return _error.empty();
}

uint32_t AudioCapture::FramesDue(double gameTime) {
  const auto target = static_cast<int64_t>(std::llround(gameTime * audio::kSampleRate));
  const int64_t due = target - static_cast<int64_t>(_frames);
  return due > 0 ? static_cast<uint32_t>(std::min<int64_t>(due, audio::kSampleRate * 10)) : 0;
}

void AudioCapture::Write(std::span<const int16_t> samples) {
  _frames += samples.size() / audio::kChannels;
  if (_keep) _samples.insert(_samples.end(), samples.begin(), samples.end());
  if (_path.empty() || _finished || !_error.empty()) return;
  // The file's byte order is little-endian, as every machine this runs on is.
  _pending.append(reinterpret_cast<const char*>(samples.data()), samples.size_bytes());
  if (_pending.size() >= kWriteEvery) Flush();
}

}  // namespace engine
