#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's two logs, the ordinary one and the error one. Both go to stderr unless a
// LogCapture is alive, which keeps the lines instead (tests read them).
class Log {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);
};

// Collects every log line while it lives; captures nest (the newest one collects).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& InfoLines() const { return _info; }
  const std::vector<std::string>& ErrorLines() const { return _error; }
  bool HasError(std::string_view text) const;
  bool HasInfo(std::string_view text) const;

 private:
  friend class Log;
  std::vector<std::string> _info;
  std::vector<std::string> _error;
  LogCapture* _previous = nullptr;
};

}  // namespace engine
