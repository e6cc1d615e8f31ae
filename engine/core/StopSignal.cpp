#include "engine/core/StopSignal.h"

#include <csignal>
#include <cstdio>

namespace engine {
namespace {

volatile std::sig_atomic_t gSignal = 0;
bool gSaid = false;

extern "C" void NoteSignal(int number) { gSignal = number; }

}  // namespace

void StopSignal::Install() {
  struct sigaction action {};
  action.sa_handler = &NoteSignal;
  sigemptyset(&action.sa_mask);
  // The second signal takes the default action: a loop stuck in a long frame still ends.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal::ExitStatus() {
  const int number = gSignal;
  if (number == 0) return 0;
  if (!gSaid) {
    std::fprintf(stderr, "stretcher-run: stopped by %s\n", number == SIGINT ? "SIGINT" : "SIGTERM");
    gSaid = true;
  }
  return 128 + number;
}

}  // namespace engine
