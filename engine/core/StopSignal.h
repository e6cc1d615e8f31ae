#pragma once

namespace engine {

// SIGINT (Ctrl+C) and SIGTERM end the program's long loops (a game, a headless run, a
// showcase) between two frames, so that they end as a finished run does: the preference
// file written, the window closed. A second signal before then ends the process at once.
class StopSignal {
 public:
  // Called once by main, before a window opens (SDL then leaves the signals to us).
  static void Install();
  // 0 while no signal came; after one, the shell's status for it: 130 for SIGINT, 143
  // for SIGTERM. The first call after the signal also says so on stderr, once.
  static int ExitStatus();
};

}  // namespace engine
