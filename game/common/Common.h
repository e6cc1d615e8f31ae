#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SeededRandom.h"
#include "engine/tween/Tween.h"

namespace engine {
class Component;
class GameObject;
class Scene;
class Transform;
struct Screen;
}  // namespace engine

namespace Helper {

using engine::Quaternion;
using engine::SeededRandom;
using engine::Vector2;
using engine::Vector3;

// A navigation mesh's triangulation: vertices and triangle corner indices.
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int32_t> indices;
};

// The small operations the behaviours share: delayed calls, draws from a given or the
// level's seeded generator, scatters, shuffling, layer tests and vector conversions.
class Common {
 public:
  Common() = delete;

  // Calls `callback` once after `duration` seconds of game time. Killing the returned
  // tween before then cancels the call, and so does destroying `owner` (the behaviour that
  // asks, whose state the callback touches). Deactivating the owner, as the pool does when
  // it takes an object back, keeps the call.
  static engine::Tween Invoke(const engine::Component& owner, float duration,
                              std::function<void()> callback);
  // The same, with `update` called on every frame while it waits; cannot be cancelled but
  // by destroying the owner.
  static void Invoke(const engine::Component& owner, float duration,
                     std::function<void()> update, std::function<void()> callback);
  // Owner-less forms: the call belongs to the scene whose code is running
  // (engine::Scene::Current()) and ends only by itself, by its handle or by a reload.
  // Outside every scene there is nothing to run it: an error line, and an empty handle.
  static engine::Tween Invoke(float duration, std::function<void()> callback);
  static void Invoke(float duration, std::function<void()> update, std::function<void()> callback);

  // Draws from `rand`, or when it is null from the level's generator of the scene whose
  // code is running (engine::Scene::Current(); a behaviour passes its own scene's,
  // GameServices::LevelRandom(scene())), or when there is no level controller from a new
  // generator seeded with 1319 (so every such call returns the same number).
  static float RandomSeed(float min, float max, SeededRandom* rand = nullptr);
  static int32_t RandomSeed(int32_t min, int32_t max, SeededRandom* rand = nullptr);
  // A new generator on every call: unseeded when `seed` < 0.
  static float RandomSeed(float min, float max, int32_t seed);

  // `count` points on a grid of cells `piece` over an area `size`: (piece.x / 2 + column, 0,
  // piece.y / 2 + row), the column and row drawn in that order per point. Points may repeat.
  static std::vector<Vector3> RandomGrid(Vector2 size, Vector2 piece, int32_t count = 1,
                                         SeededRandom* seed = nullptr);
  // `size` points zig-zagging forward; every draw from its own generator of `seed`.
  static std::vector<Vector3> RandomLine(int32_t size = 1, float wide = 1.0f, float v = 1.0f,
                                         float randomNum = 0.0f, int32_t seed = -1);

  // Shuffles in place: for i from 0 to length − 2, swap i with a draw from [i, length).
  // Seeded with `seed` unless `mix`, which takes an unseeded generator.
  template <class T>
  static std::vector<T>& ShuffleArray(std::vector<T>& array, int32_t seed, bool mix = false);

  // Takes the front element, puts it at the back and returns it. An empty queue has none:
  // an error line, and a default value.
  template <class T>
  static T QueueToLast(std::deque<T>& q);
  template <class T>
  static std::deque<T> ListToQueue(const std::vector<T>& list) {
    return std::deque<T>(list.begin(), list.end());
  }

  // True when bit (layer mod 32) of `layermask` is set.
  static bool CompareLayer(int32_t layer, uint32_t layermask);

  // (wide × speedHand + 1) × (x ÷ screen width in pixels), on the screen of the running
  // scene (engine::Scene::Current()), or the default screen outside any scene. A screen
  // without width moves nothing.
  static float TouchMoveDistance(float x, float wide, float speedHand);
  static float TouchMoveDistance(const engine::Screen& screen, float x, float wide,
                                 float speedHand);
  // x clamped to ± maxWide / 2.
  static float MaxWide(float x, float maxWide = 1.0f);

  // The first transform named `childName` below `parentTf`: a direct child (or slash path)
  // first, then each child's subtree in order.
  static engine::Transform* GetChild(engine::Transform& parentTf, std::string_view childName);
  static void SetLayer(engine::GameObject& obj, int32_t layer);
  // "m:s", or "h:m:s" from an hour on, without leading zeros (65 s reads "1:5").
  static std::string SetTimer(float t);
  static int32_t GetTimeStamp();
  static Quaternion V3ToQua(const Quaternion& self, const Vector3& target);
  static Vector2 V3ToV2(const Vector3& position);
  static Vector2 V3To2(const Vector3& pos);
  static Vector3 GetBetweenPoint(const Vector3& start, const Vector3& end, float percent = 0.5f);
  static Vector3 GetDistancePoint(const Vector3& start, const Vector3& end, float distance);
  static float GetXY(const Vector3& diff);
  static Vector3 ScaleTo(float min = 3.0f, float max = 5.0f, float index = 0.0f, float maxNum = 10.0f);
  static Vector3 RandomRotate(float x = 360.0f, float y = 360.0f, float z = 360.0f);
  static Vector3 RandomNavMeshPosition(const NavMeshTriangulation& mesh);
  static Vector2 AngleToPosition(Vector2 center, float angle, float radius = 1.0f);
  static float Rounding(float n);
  // True when every key of `b` maps to an equal value in `a`; a key missing from `a` is a
  // caller's error: an error line, and false.
  template <class K, class V>
  static bool AllInDict(const std::map<K, V>& a, const std::map<K, V>& b);
};

template <class T>
std::vector<T>& Common::ShuffleArray(std::vector<T>& array, int32_t seed, bool mix) {
  if (array.size() < 2) return array;
  SeededRandom rand = mix ? SeededRandom() : SeededRandom(seed);
  const int32_t length = static_cast<int32_t>(array.size());
  for (int32_t i = 0; i < length - 1; ++i) {
    const int32_t j = rand.Next(i, length);
    std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
  }
  return array;
}

template <class T>
T Common::QueueToLast(std::deque<T>& q) {
  if (q.empty()) {
    engine::Log::Error("QueueToLast: the queue is empty; a default value stands in");
    return T{};
  }
  T front = q.front();
  q.pop_front();
  q.push_back(front);
  return front;
}

template <class K, class V>
bool Common::AllInDict(const std::map<K, V>& a, const std::map<K, V>& b) {
  for (const auto& [key, value] : b) {
    auto it = a.find(key);
    if (it == a.end()) {
      engine::Log::Error("AllInDict: a key of the second dictionary is missing from the first");
      return false;
    }
    if (!(it->second == value)) return false;
  }
  return true;
}

}  // namespace Helper
