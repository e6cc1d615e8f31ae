#include <cstdio>

#include "app/Commands.h"

int RunCheck(const AppOptions& options) {
  (void)options;
  std::fprintf(stderr, "stretcher-run: check needs the content loader, which this build does not have\n");
  return kExitUsage;
}

int RunSchema(const AppOptions& options) {
  (void)options;
  std::fprintf(stderr, "stretcher-run: schema needs the content loader, which this build does not have\n");
  return kExitUsage;
}

int RunDumpLevel(const AppOptions& options) {
  (void)options;
  std::fprintf(stderr, "stretcher-run: dump-level needs the track builder, which this build does not have\n");
  return kExitUsage;
}
