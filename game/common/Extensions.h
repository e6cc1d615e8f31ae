#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/common/Common.h"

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
  // size is lowered to it. A list with no element at or after `start` has none to give: an
  // error line, and a default value.
  template <class T>
  static T Rand(const std::vector<T>& list, int32_t start = 0) {
    const auto size = static_cast<int32_t>(list.size());
    if (start > size) start = size;
    if (start < 0 || start >= size) {
      engine::Log::Error("Extensions::Rand: the list has no element at or after " +
                         std::to_string(start) + " (it holds " + std::to_string(size) +
                         "); a default value stands in");
      return T{};
    }
    return list[static_cast<size_t>(engine::GlobalRandom::Current().Range(start, size))];
  }
  // Common::CompareLayer with the arguments the other way round.
  static bool CompareLayer(uint32_t layermask, int32_t layer);
  template <class T>
  static std::deque<T> ListToQueue(const std::vector<T>& list) {
    return Common::ListToQueue(list);
  }
  // Common::QueueToLast.
  template <class T>
  static T ToLast(std::deque<T>& q) {
    return Common::QueueToLast(q);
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
