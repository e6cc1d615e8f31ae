#include <cstdio>

#include "app/Commands.h"

// The window arrives with the renderer; until then play runs the headless game.
int RunPlay(const AppOptions& options) {
  std::fprintf(stderr, "stretcher-run: this build has no window yet; playing headless\n");
  return RunAutoplay(options);
}

int RunPreview(const AppOptions& options) {
  (void)options;
  std::fprintf(stderr, "stretcher-run: preview needs the window, which this build does not have\n");
  return kExitUsage;
}
