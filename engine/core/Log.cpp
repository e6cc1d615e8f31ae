/*
 * Sends each line to the newest living LogCapture, or to stderr when there is none. Captures form
 * a chain through _previous, with gCapture as its head.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
LogCapture* gCapture = nullptr;

bool Contains(const std::vector<std::string>& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
}  // namespace

void Log::Info(std::string_view message) {
  if (gCapture) {
    gCapture->_info.emplace_back(message);
    return;
  }
  // A string_view need not end in a null, so the length is passed explicitly.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

void Log::Error(std::string_view message) {
  if (gCapture) {
    gCapture->_error.emplace_back(message);
    return;
  }
  std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() : _previous(gCapture) { gCapture = this; }
// Restores the capture that was current at construction, so captures must end in reverse order of
// creation.
LogCapture::~LogCapture() { gCapture = _previous; }

bool LogCapture::HasError(std::string_view text) const { return Contains(_error, text); }
bool LogCapture::HasInfo(std::string_view text) const { return Contains(_info, text); }

}  // namespace engine
