#include <cstdio>

#include "app/Commands.h"

int RunDumpLevel(const AppOptions& options) {
  (void)options;
  std::fprintf(stderr, "stretcher-run: dump-level needs the track builder, which this build does not have\n");
  return kExitUsage;
}
