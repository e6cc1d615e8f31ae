/*
 * Turns the version and commit macros into strings; a build that defines no version reports 0.0.0.
 */
#include "app/BuildInfo.h"

#include "BuildCommit.h"

#ifndef STRETCHER_VERSION
#define STRETCHER_VERSION "0.0.0"
#endif

const char* BuildInfo::Version() { return STRETCHER_VERSION; }
const char* BuildInfo::Commit() { return STRETCHER_COMMIT; }

std::string BuildInfo::VersionLine() {
  return std::string("stretcher-run ") + Version() + " (commit " + Commit() + ")";
}
