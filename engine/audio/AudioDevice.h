#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The machine's sound device, for windowed runs: opened at 44.1 kHz 16-bit stereo exactly
// (the platform converts, so nothing plays fast or slow), fed from the game's own thread a
// little ahead of what it plays, so no lock is shared with a callback. Null, with the reason
// in `error`, where there is no device (a page before the first tap still has one; it is
// only suspended).
std::unique_ptr<AudioOutput> OpenAudioDevice(std::string& error);

}  // namespace engine
