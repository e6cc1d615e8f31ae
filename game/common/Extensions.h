#pragma once

#include <cassert>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/GlobalRandom.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
class Transform;
}

namespace Helper {

// Helpers that take the object they work on first.
class Extensions {
 public:
  Extensions() = delete;

  // Turns `tran`'s heading toward its sideways motion (only x of the two positions counts)
  // and straightens it when the sideways step is within `marginValue`. Turning rates are in
  // degrees per second of the frame delta; the heading stays within ± maxAngel.
  static engine::Transform& MoveRotate(engine::Transform& tran, const engine::Vector3& newPosition,
                                       const engine::Vector3& localPosition, float smooth = 20.0f,
                                       float maxAngel = 45.0f, float marginValue = 0.05f);

  // An element drawn by the engine's global random from [start, size); `start` above the
  // size is lowered to it. The list must hold an element at or after `start` (asserted).
  template <class T>
  static T& Rand(std::vector<T>& list, int32_t start = 0) {
    const auto size = static_cast<int32_t>(list.size());
    if (start > size) start = size;
    assert(start < size && "Rand needs an element at or after start");
    return list[static_cast<size_t>(engine::GlobalRandom::Range(start, size))];
  }
  static bool CompareLayer(uint32_t layermask, int32_t layer);
  template <class T>
  static std::deque<T> ListToQueue(const std::vector<T>& list) {
    return std::deque<T>(list.begin(), list.end());
  }
  template <class T>
  static T ToLast(std::deque<T>& q) {
    assert(!q.empty() && "ToLast needs a queue with an element");
    T front = q.front();
    q.pop_front();
    q.push_back(front);
    return front;
  }
  static engine::Vector2 ToV2(const engine::Vector3& pos);
  static engine::Vector2 ToV2YZ(const engine::Vector3& position);
  // Stops the body: its velocity becomes zero and its constraints freeze everything; with
  // `once` the constraints it had are put back at once, so only the stop remains.
  static void Freeze(engine::Rigidbody& rigidbody, bool once = true);
  // Freeze(r, true) for every rigid body on the object of `body` and its active descendants.
  static void FreezeChildren(engine::Transform& body);
  // Deactivates every child it had when called, also those that a hook moves meanwhile.
  static void HideChildren(engine::Transform& objs);
  // Destroys every direct child at the end of the frame.
  static void Clear(engine::Transform& objs);
};

}  // namespace Helper
