#include "app/MainLoop.h"

#include <cstdio>
#include <optional>

#include "app/PlaySession.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {

void StepInPage(void* owned) {
  auto* session = static_cast<PlaySession*>(owned);
  if (const std::optional<int> status = session->Step()) {
    emscripten_cancel_main_loop();
    const int ended = session->End(*status);
    delete session;
    std::printf("stretcher-run: the game ended (status %d)\n", ended);
    std::fflush(stdout);
  }
}

}  // namespace

bool RunsInPage() { return EM_ASM_INT({ return typeof document !== 'undefined'; }) != 0; }

int RunMainLoop(std::unique_ptr<PlaySession> session) {
  session->canQuit = false;
  // Frames at the display's rate (requestAnimationFrame), which the browser also stops
  // while the page is hidden. The loop owns the session from here; main returns, and the
  // runtime stays for the loop.
  emscripten_set_main_loop_arg(&StepInPage, session.release(), 0, false);
  return 0;
}

#else

bool RunsInPage() { return false; }

int RunMainLoop(std::unique_ptr<PlaySession> session) {
  for (;;) {
    if (const std::optional<int> status = session->Step()) return session->End(*status);
    session->WaitForNextFrame();
  }
}

#endif
