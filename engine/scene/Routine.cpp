/*
 * Keeps suspended coroutines in a list and resumes those whose wait is over on each Run. A
 * co_await stores the earliest time and frame in the promise, and Ready checks both against the
 * shared clock. Stopping flags entries, and Compact later erases them with their coroutine frames.
 */
#include "engine/scene/Routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"

namespace engine {

SuspendAlways Routine::promise_type::await_transform(WaitForSeconds wait) {
  assert(time && "a routine waits only once the scheduler runs it");
  // At time 2.0 in frame 10, a 0.3 second wait ends at 2.3, in frame 11 at the earliest.
  resumeAt = time->time + wait.seconds;
  resumeFrame = time->frameCount + 1;
  return {};
}

SuspendAlways Routine::promise_type::await_transform(NextFrame) {
  assert(time && "a routine waits only once the scheduler runs it");
  resumeAt = 0.0;
  resumeFrame = time->frameCount + 1;
  return {};
}

void RoutineScheduler::Start(Behaviour& owner, std::string name, Routine routine) {
  if (!routine._handle) return;
  // Set before the resume, because the body may reach a co_await at once and read the clock.
  routine._handle.promise().time = &_time;
  routine._handle.resume();
  if (routine._handle.done()) return;
  _entries.push_back({Ref<Behaviour>(&owner), &owner, std::move(name), std::move(routine)});
}

void RoutineScheduler::Stop(const Behaviour& owner, std::string_view name) {
  for (Entry& e : _entries) {
    if (e.ownerKey == &owner && e.name == name) e.stopped = true;
  }
  // During Run, erasing would shift the indexes and could destroy the coroutine that is executing
  // this call.
  if (_running == 0) Compact();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (Entry& e : _entries) {
    if (e.ownerKey == &owner) e.stopped = true;
  }
  if (_running == 0) Compact();
}

void RoutineScheduler::StopAll() {
  for (Entry& e : _entries) e.stopped = true;
  if (_running == 0) Compact();
}

bool RoutineScheduler::IsRunning(const Behaviour& owner, std::string_view name) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
    return !e.stopped && e.ownerKey == &owner && e.name == name;
  });
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                           [](const Entry& e) { return !e.stopped; }));
}

// The tolerance absorbs rounding: a clock at 2.2999995 satisfies a wait until 2.3.
bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
  // Every wait lasts at least until the next frame, so a zero wait still yields once.
  return _time.frameCount >= p.resumeFrame && _time.time >= p.resumeAt - 1e-6;
}

void RoutineScheduler::Run() {
  ++_running;
  const size_t count = _entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (_entries[i].stopped) continue;
    if (!_entries[i].owner) {
      _entries[i].stopped = true;
      continue;
    }
    // Copied out because the resume may grow the list and move its entries; the coroutine frame
    // stays put.
    auto handle = _entries[i].routine._handle;
    if (!Ready(handle.promise())) continue;
    handle.resume();  // may start or stop routines: index again afterwards
    if (handle.done()) _entries[i].stopped = true;
  }
  --_running;
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(_entries, [](const Entry& e) { return e.stopped; });
}

}  // namespace engine
