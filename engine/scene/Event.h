#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Listeners run synchronously, in the order they subscribed, inside
// Invoke. A listener may subscribe or unsubscribe others (or itself) while the event runs:
// a new listener first hears the next Invoke, a removed one hears no more.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns a key for Remove.
  int Add(Listener listener) {
    _listeners.push_back({_nextKey, std::move(listener)});
    return _nextKey++;
  }
  void Remove(int key) {
    for (auto& entry : _listeners) {
      if (entry.key == key) entry.listener = nullptr;
    }
  }
  void Invoke(Args... args) {
    const size_t count = _listeners.size();
    ++_depth;
    for (size_t i = 0; i < count; ++i) {
      // Copy: the listener may remove itself, which clears the stored function.
      if (Listener listener = _listeners[i].listener) listener(args...);
    }
    if (--_depth == 0) Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& entry : _listeners) n += entry.listener ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& entry : _listeners) entry.listener = nullptr;
    if (_depth == 0) Compact();
  }

 private:
  struct Entry {
    int key;
    Listener listener;
  };
  void Compact() {
    std::erase_if(_listeners, [](const Entry& e) { return !e.listener; });
  }
  std::vector<Entry> _listeners;
  int _nextKey = 1;
  int _depth = 0;
};

}  // namespace engine
