#include "engine/input/ScreenWake.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace engine {

void KeepScreenOn(bool on) {
#ifdef __EMSCRIPTEN__
  // The page holds the lock (web/index.html): it knows when it is hidden, which drops one.
  EM_ASM({
    if (typeof Module['keepScreenOn'] === 'function') Module['keepScreenOn'](!!$0);
  }, on ? 1 : 0);
#else
  (void)on;
#endif
}

}  // namespace engine
