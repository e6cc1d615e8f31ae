#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Object.h"

namespace engine {

class Behaviour;
struct Time;

// Suspends a routine until `seconds` of game time have passed (resumes on the first frame
// at or after that moment).
struct WaitForSeconds {
  float seconds;
};
// Suspends a routine until the next frame.
struct NextFrame {};

// A resumable per-frame routine, written as a C++20 coroutine:
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.3f}; } }
// Started by name through Behaviour::StartRoutine, which runs it at once up to its first
// wait; afterwards it resumes after the frame's Update hooks.
class Routine {
 public:
  struct promise_type {
    const Time* time = nullptr;  // set by the scheduler before the first resume
    double resumeAt = 0.0;       // game time
    int64_t resumeFrame = 0;

    Routine get_return_object() {
      return Routine(CoroutineHandle<promise_type>::from_promise(*this));
    }
    SuspendAlways initial_suspend() noexcept { return {}; }
    SuspendAlways final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    SuspendAlways await_transform(WaitForSeconds wait);
    SuspendAlways await_transform(NextFrame);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

 private:
  friend class RoutineScheduler;
  explicit Routine(CoroutineHandle<promise_type> handle) : _handle(handle) {}
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  CoroutineHandle<promise_type> _handle;
};

// Runs the routines of one scene. Owned by the scene; behaviours reach it through
// StartRoutine / StopRoutine.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : _time(time) {}

  void Start(Behaviour& owner, std::string name, Routine routine);
  // Stops every routine of `owner` with that name; a routine may stop itself.
  void Stop(const Behaviour& owner, std::string_view name);
  void StopAll(const Behaviour& owner);
  void StopAll();
  bool IsRunning(const Behaviour& owner, std::string_view name) const;
  // Resumes every routine whose wait is over; routines started during this call wait
  // for the next one. Once per frame.
  void Run();
  size_t Count() const;

 private:
  struct Entry {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey;
    std::string name;
    Routine routine;
    bool stopped = false;
  };
  bool Ready(const Routine::promise_type& promise) const;
  void Compact();

  const Time& _time;
  std::vector<Entry> _entries;
  int _running = 0;  // > 0 while Run walks the list: stopped entries are removed later
};

}  // namespace engine
