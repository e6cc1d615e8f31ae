/*
 * Provides the shared helpers on top of a few private ones. Delayed calls become tweens made by
 * StartDelayedCall, in the owner's scene or, without an owner, in the scene now running.
 * RandomSeed finds its generator through WithLevelGenerator unless it is given an integer seed,
 * while RandomRotate and RandomNavMeshPosition draw from the global generator. The helpers keep no
 * state of their own between calls.
 */
#include "game/common/Common.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/core/GlobalRandom.h"
#include "engine/core/LayerBits.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "game/common/GameServices.h"

namespace Helper {
namespace {

using engine::Log;

// Uses a tween as a timer: it drives a throwaway float to 1 over `duration`, and its completion is
// the delayed call. The getter and setter share ownership of the float, so it outlives this
// function. A null `owner` ties the call to no component.
engine::Tween StartDelayedCall(engine::Scene& scene, std::shared_ptr<const engine::Lifetime> owner,
                               float duration, std::function<void()> callback) {
  auto holder = std::make_shared<float>(0.0f);
  engine::Tween tween = scene.tweens().To([holder] { return *holder; },
                                          [holder](float v) { *holder = v; }, 1.0f, duration,
                                          std::move(owner));
  tween.OnComplete(std::move(callback));
  return tween;
}

engine::Scene* SceneForOwnerlessCall() {
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) {
    Log::Error("Common::Invoke was called outside every scene's frame and hooks, so no scene "
               "would run the call; pass the behaviour that owns it");
  }
  return scene;
}

// The generator a draw without one uses: the level's, or a fresh one of seed 1319.
template <class F>
auto WithLevelGenerator(SeededRandom* rand, F&& draw) {
  if (rand) return draw(*rand);
  if (const engine::Scene* scene = engine::Scene::Current()) {
    if (SeededRandom* level = GameServices::LevelRandom(*scene)) return draw(*level);
  }
  SeededRandom fallback(1319);
  return draw(fallback);
}

// The product is formed in double and narrowed once: min 2, max 6 and a draw of 0.25 give 3.
float RealDraw(SeededRandom& rand, float min, float max) {
  const float r = static_cast<float>(rand.NextDouble() * static_cast<double>(max - min));
  return min + r;
}

}  // namespace

engine::Tween Common::Invoke(const engine::Component& owner, float duration,
                             std::function<void()> callback) {
  return StartDelayedCall(owner.scene(), owner.LifetimeToken(), duration, std::move(callback));
}

void Common::Invoke(const engine::Component& owner, float duration, std::function<void()> update,
                    std::function<void()> callback) {
  Invoke(owner, duration, std::move(callback)).OnUpdate(std::move(update));
}

engine::Tween Common::Invoke(float duration, std::function<void()> callback) {
  engine::Scene* scene = SceneForOwnerlessCall();
  if (!scene) return {};
  return StartDelayedCall(*scene, nullptr, duration, std::move(callback));
}

void Common::Invoke(float duration, std::function<void()> update, std::function<void()> callback) {
  Invoke(duration, std::move(callback)).OnUpdate(std::move(update));
}

float Common::RandomSeed(float min, float max, SeededRandom* rand) {
  return WithLevelGenerator(rand, [&](SeededRandom& r) { return RealDraw(r, min, max); });
}

int32_t Common::RandomSeed(int32_t min, int32_t max, SeededRandom* rand) {
  return WithLevelGenerator(rand, [&](SeededRandom& r) { return r.Next(min, max); });
}

// The generator lives for a single draw, so a seed of 0 or more gives the same number on every
// call with the same bounds.
float Common::RandomSeed(float min, float max, int32_t seed) {
  SeededRandom rand = seed < 0 ? SeededRandom() : SeededRandom(seed);
  return RealDraw(rand, min, max);
}

std::vector<Vector3> Common::RandomGrid(Vector2 size, Vector2 piece, int32_t count,
                                        SeededRandom* seed) {
  const auto columns = static_cast<int32_t>(std::floor(size.x / piece.x));
  const auto rows = static_cast<int32_t>(std::floor(size.y / piece.y));
  std::vector<Vector3> points;
  // A negative count would turn into a huge size_t here; as 0 it simply yields an empty list.
  points.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    // Separate statements fix the order of the draws; as arguments of one call they could run in
    // either order. With a piece of 1 × 1, column 2 and row 1 give (2.5, 0, 1.5).
    const int32_t c = RandomSeed(0, columns, seed);
    const int32_t r = RandomSeed(0, rows, seed);
    points.emplace_back(piece.x * 0.5f + static_cast<float>(c), 0.0f,
                        piece.y * 0.5f + static_cast<float>(r));
  }
  return points;
}

std::vector<Vector3> Common::RandomLine(int32_t size, float wide, float v, float randomNum,
                                        int32_t seed) {
  std::vector<Vector3> points;
  float x = 0.0f;
  float z = 0.0f;
  for (int32_t i = 0; i < size; ++i) {
    // Stored before the step is taken, so the first point is the origin. With wide 1, randomNum 0
    // and v 2, the next lies 1 to the side and 1 to 2 forward.
    points.emplace_back(x, 0.0f, z);
    const bool right = RandomSeed(0.0f, 1.0f, seed) > 0.5f;
    const float extra = randomNum > 0.0f ? RandomSeed(0.0f, randomNum, seed) : 0.0f;
    x += right ? (extra + wide) : -(extra + wide);
    z += RandomSeed(v * 0.5f, v, seed);
  }
  return points;
}

bool Common::CompareLayer(int32_t layer, uint32_t layermask) {
  return engine::MaskContains(layermask, layer);
}

float Common::TouchMoveDistance(float x, float wide, float speedHand) {
  const engine::Scene* scene = engine::Scene::Current();
  return TouchMoveDistance(scene ? scene->screen() : engine::Screen{}, x, wide, speedHand);
}

float Common::TouchMoveDistance(const engine::Screen& screen, float x, float wide,
                                float speedHand) {
  if (screen.width <= 0) return 0.0f;
  // With wide 4, speedHand 0.5 and x 108 on a screen 1080 pixels wide, this is 3 × 0.1 = 0.3.
  return (wide * speedHand + 1.0f) * (x / static_cast<float>(screen.width));
}

float Common::MaxWide(float x, float maxWide) {
  const float h = maxWide * 0.5f;
  if (x > h) return h;
  if (x < -h) return -h;
  return x;
}

// `parentTf` itself is not tested. Each level looks at its direct children before going deeper, so
// under children A and B a match deep inside A wins over a direct child of B.
engine::Transform* Common::GetChild(engine::Transform& parentTf, std::string_view childName) {
  if (engine::Transform* direct = parentTf.Find(childName)) return direct;
  for (engine::Transform* child : parentTf.Children()) {
    if (engine::Transform* found = GetChild(*child, childName)) return found;
  }
  return nullptr;
}

void Common::SetLayer(engine::GameObject& obj, int32_t layer) {
  obj.transform().ForEachDescendant([&](engine::Transform& t) { t.gameObject().SetLayer(layer); });
}

std::string Common::SetTimer(float t) {
  const auto s = static_cast<int64_t>(t);  // truncated toward zero
  // 3725 s gives "2:5" here, and the hour step below makes it "1:2:5". Minutes wrap at 60, hours
  // do not.
  std::string text = std::to_string((s / 60) % 60) + ":" + std::to_string(s % 60);
  if (s >= 3600) text = std::to_string(s / 3600) + ":" + text;
  return text;
}

int32_t Common::GetTimeStamp() {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  const auto millis = static_cast<int64_t>(std::nearbyint(static_cast<double>(micros) / 1000.0));
  // Keeps the low 32 bits of the millisecond count, so the result can be negative and wraps about
  // every 49.7 days. Compare two stamps by their difference modulo 2^32, not by size.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(millis)));
}

// Copies the components of `target` straight into x, y and z and keeps w; they are not read as
// angles, and nothing is normalized.
Quaternion Common::V3ToQua(const Quaternion& self, const Vector3& target) {
  return Quaternion(self.w, target.x, target.y, target.z);
}

Vector2 Common::V3ToV2(const Vector3& position) {
  // A NaN y compares unequal to 0 but still gives (x, z).
  if (position.y != 0.0f && !std::isnan(position.y)) return {position.x, position.y};
  return {position.x, position.z};
}

Vector2 Common::V3To2(const Vector3& pos) { return {pos.x, pos.z}; }

Vector3 Common::GetBetweenPoint(const Vector3& start, const Vector3& end, float percent) {
  const float distance = glm::length(end - start);
  // Points this close have no usable direction, and dividing by their distance could give NaN.
  if (distance <= 0.00001f) return start;
  // `percent` is not clamped: 0.5 is the middle, and 1.5 lies half the distance beyond `end`.
  return start + (end - start) / distance * (distance * percent);
}

Vector3 Common::GetDistancePoint(const Vector3& start, const Vector3& end, float distance) {
  const float length = glm::length(end - start);
  if (length <= 0.00001f) return start;
  // `distance` is in units and may pass `end`: from the origin towards (0, 0, 10), a distance of 3
  // gives (0, 0, 3).
  return start + (end - start) / length * distance;
}

float Common::GetXY(const Vector3& diff) {
  // Keeps the sign of the larger part: (-3, 2) gives -3. A tie gives x.
  return std::abs(diff.x) >= std::abs(diff.y) ? diff.x : diff.y;
}

Vector3 Common::ScaleTo(float min, float max, float index, float maxNum) {
  // One value fills all three components: with the defaults, index 5 gives 4. `maxNum` must not be
  // 0, and an index above it goes past `max`.
  return Vector3((max - min) * (index / maxNum) + min);
}

Vector3 Common::RandomRotate(float x, float y, float z) {
  const float rx = engine::GlobalRandom::Current().Range(0.0f, x);
  const float ry = engine::GlobalRandom::Current().Range(0.0f, y);
  const float rz = engine::GlobalRandom::Current().Range(0.0f, z);
  return {rx, ry, rz};
}

Vector3 Common::RandomNavMeshPosition(const NavMeshTriangulation& mesh) {
  const auto count = static_cast<int32_t>(mesh.indices.size());
  if (count < 3) {
    Log::Error("RandomNavMeshPosition: the navigation mesh has no triangle; the origin stands in");
    return Vector3(0.0f);
  }
  const int32_t i = engine::GlobalRandom::Current().Range(0, count - 3);
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t index = mesh.indices[static_cast<size_t>(i + k)];
    // All three corners are checked before the first vertex is read, so the lookups below stay in
    // range.
    if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) {
      Log::Error("RandomNavMeshPosition: corner index " + std::to_string(index) +
                 " is outside the mesh's " + std::to_string(mesh.vertices.size()) +
                 " vertices; the origin stands in");
      return Vector3(0.0f);
    }
  }
  const auto corner = [&](int32_t k) {
    return mesh.vertices[static_cast<size_t>(mesh.indices[static_cast<size_t>(i + k)])];
  };
  const float a = std::clamp(engine::GlobalRandom::Current().Value(), 0.0f, 1.0f);
  const float b = std::clamp(engine::GlobalRandom::Current().Value(), 0.0f, 1.0f);
  // First a point on the edge between corners 0 and 1, then a move towards corner 2. With a and b
  // in [0, 1] it stays within the three corners; 0.5 for both weighs them 0.25, 0.25 and 0.5.
  const Vector3 p = glm::mix(corner(0), corner(1), a);
  return glm::mix(p, corner(2), b);
}

// `angle` is in degrees, measured from +x towards +y: 90 with radius 2 around the origin gives
// about (0, 2).
Vector2 Common::AngleToPosition(Vector2 center, float angle, float radius) {
  const float a = angle * std::numbers::pi_v<float> / 180.0f;
  return {center.x + std::cos(a) * radius, center.y + std::sin(a) * radius};
}

// Rounds away from zero: 1.2 gives 2, -1.2 gives -2, and whole numbers stay as they are.
float Common::Rounding(float n) { return n > 0.0f ? std::ceil(n) : std::floor(n); }

}  // namespace Helper
