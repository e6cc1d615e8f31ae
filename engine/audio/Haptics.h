#pragma once

#include <cstdint>
#include <span>

namespace engine {

// The device's vibration: milliseconds on, off, on... (navigator.vibrate in a page, where
// the browser has it). Nothing on the desktop.
void VibrateDevice(std::span<const int32_t> pattern);

}  // namespace engine
