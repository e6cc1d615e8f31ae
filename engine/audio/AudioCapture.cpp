#include "engine/audio/AudioCapture.h"

#include <cerrno>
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

// The header is rewritten every this many frames (and at the end).
constexpr uint64_t kHeaderEvery = audio::kSampleRate;

}  // namespace

AudioCapture::AudioCapture(const std::filesystem::path& file, bool keep) : _keep(keep) {
  _file = std::fopen(file.c_str(), "wb");
  if (!_file) {
    _error = "cannot write \"" + file.string() + "\" (" + std::strerror(errno) + ")";
    return;
  }
  WriteHeader();
}

AudioCapture::~AudioCapture() {
  if (_file) {
    WriteHeader();
    std::fclose(_file);
  }
}

void AudioCapture::WriteHeader() {
  if (!_file) return;
  // RIFF sizes are 32 bits: a capture stops growing its header at 4 GB (6.7 hours).
  const uint64_t bytes = std::min<uint64_t>(_frames * 4, 0xFFFFFFFFull - 36);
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
  const long at = std::ftell(_file);
  std::fseek(_file, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, _file);
  if (at > 0) std::fseek(_file, at, SEEK_SET);
  std::fflush(_file);
  _framesAtHeader = _frames;
}

uint32_t AudioCapture::FramesDue(double gameTime) {
  const auto target = static_cast<int64_t>(std::llround(gameTime * audio::kSampleRate));
  const int64_t due = target - static_cast<int64_t>(_frames);
  return due > 0 ? static_cast<uint32_t>(std::min<int64_t>(due, audio::kSampleRate * 10)) : 0;
}

void AudioCapture::Write(std::span<const int16_t> samples) {
  _frames += samples.size() / audio::kChannels;
  if (_keep) _samples.insert(_samples.end(), samples.begin(), samples.end());
  if (_file) {
    // The file's byte order is little-endian, as every machine this runs on is.
    if (std::fwrite(samples.data(), sizeof(int16_t), samples.size(), _file) != samples.size() && _error.empty()) {
      _error = std::string("cannot write the capture (") + std::strerror(errno) + ")";
    }
    if (_frames - _framesAtHeader >= kHeaderEvery) WriteHeader();
  }
}

}  // namespace engine
