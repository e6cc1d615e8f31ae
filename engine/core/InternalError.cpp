/*
 * Passes a fatal error to one replaceable handler, at most once for each handler set, and Stop
 * then logs and aborts.
 */
#include "engine/core/InternalError.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {
InternalError::Handler& TheHandler() {
  static InternalError::Handler handler;
  return handler;
}
bool gReported = false;
}  // namespace

void InternalError::SetHandler(Handler handler) {
  TheHandler() = std::move(handler);
  gReported = false;
}

void InternalError::Report(std::string_view what) {
  if (gReported) return;
  // Set before the handler runs, so a Stop inside it skips the handler and reaches abort.
  gReported = true;
  if (TheHandler()) TheHandler()(what);
}

void InternalError::Stop(std::string_view what) {
  Log::Error("internal error: " + std::string(what));
  Report(what);
  std::abort();
}

}  // namespace engine
