#pragma once

namespace engine {

// Asks the device to keep the screen on (a phone's browser: a screen wake lock, which the
// page takes again when it is shown again) or lets it dim again. Nothing on the desktop.
void KeepScreenOn(bool on);

}  // namespace engine
