#include "engine/audio/Haptics.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace engine {

void VibrateDevice(std::span<const int32_t> pattern) {
#ifdef __EMSCRIPTEN__
  // At most 8 steps of at most a second each: a pattern is a buzz, not a message.
  int32_t steps[8] = {0};
  const size_t count = std::min<size_t>(pattern.size(), 8);
  for (size_t i = 0; i < count; ++i) steps[i] = std::clamp(pattern[i], 0, 1000);
  EM_ASM(
      {
        if (typeof navigator === 'undefined' || !navigator.vibrate) return;
        var pattern = [];
        for (var i = 0; i < $1; ++i) pattern.push(HEAP32[($0 >> 2) + i]);
        try {
          navigator.vibrate(pattern);
        } catch (e) {
        }
      },
      steps, static_cast<int>(count));
#else
  (void)pattern;
#endif
}

}  // namespace engine
