#pragma once

#include <functional>
#include <string_view>

namespace engine {

// The program met a broken invariant it cannot go on from (a handle to a destroyed object
// dereferenced, say): it says so on the error log, lets the app leave what evidence it can
// (the replay of the run that got there), and stops.
class InternalError {
 public:
  // Runs once, at the first stop, with what went wrong. The app sets it; null for none.
  using Handler = std::function<void(std::string_view what)>;
  static void SetHandler(Handler handler);
  // Runs the handler (once: a stop inside it goes straight on to the end) and aborts.
  [[noreturn]] static void Stop(std::string_view what);
  // Runs the handler without stopping, for an error the app caught and stops on itself.
  static void Report(std::string_view what);
};

}  // namespace engine
