#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;
class Transform;

// Where each tracked transform is drawn this frame. A transform written during a physics
// step (a body's pose, an object moved in FixedUpdate) is drawn between its poses of the
// last two steps, by how far the clock is past the last step ((time - fixedTime) / fixed
// step), so motion stepped at 50 Hz looks even at any display rate; it is drawn one step
// behind the logic, which always sees the real transforms. A transform moved outside the
// steps (in Update, by a tween) is drawn where it is.
//
// Each step records the transforms whose placement changed in it, so the interpolator must
// step after every system that writes poses: Of() makes the scene's physics world first.
// Headless runs have no interpolator; nothing in the logic may read one.
class PoseInterpolator final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Poses;
  struct Handle {
    uint32_t index = ~uint32_t{0};
    uint32_t generation = 0;
    bool Valid() const { return index != ~uint32_t{0}; }
  };
  struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = math::Identity();
  };

  explicit PoseInterpolator(const Scene& scene);

  // The scene's interpolator, made on first use (after the scene's physics world).
  static PoseInterpolator& Of(Scene& scene);

  // Starts tracking `transform` from where it is now; Release when done (before the
  // transform goes). Handles are cheap and stay valid until released.
  Handle Track(const Transform& transform);
  void Release(Handle handle);
  // The world matrix to draw the tracked transform with this frame. `changed` is set when
  // it differs from what the previous frame's call returned (false for a transform at rest).
  const Matrix4& DrawnMatrix(Handle handle, bool* changed = nullptr);

  // The drawn pose of any transform: tracked from its first ask on, for as long as it is
  // asked every frame (camera targets come and go this way); the first ask gives its pose
  // as it is.
  Pose DrawnPose(const Transform& transform);

  // How far the clock is past the last step, in steps (0 to 1).
  float Fraction() const;

  void FixedStep(float dt) override;
  void LateFrame(float dt) override;
  void OnSceneCleared() override;

  size_t TrackedCount() const { return _tracks.size() - _free.size(); }

 private:
  struct Entry {
    Ref<Transform> transform;
    uint32_t generation = 0;
    bool used = false;
    bool askedByPose = false;  // tracked by DrawnPose, dropped when no longer asked
    long lastAsked = 0;        // frame count of the last DrawnPose ask
    uint64_t hash = 0;         // versions of the transform chain at the last record
    Pose previous, current;    // the poses of the last two steps (equal at rest)
    Matrix4 currentMatrix{1.0f};
    bool moving = false;       // the last step moved it
    bool fresh = true;         // tracked since the last step
    long evaluatedFrame = -1;
    Matrix4 drawn{1.0f};
    bool drawnMoving = false;  // the last frame drew it between two poses
    bool drawnChanged = false;
    bool reevaluate = false;   // moved after this frame's evaluation
    bool unseenMove = false;   // a move recorded outside an evaluation, which the next must report
  };

  void Record(Entry& track);
  void Evaluate(Entry& track);
  Pose DrawnPoseOf(const Entry& track) const;

  const Scene& _scene;
  std::vector<Entry> _tracks;
  std::vector<uint32_t> _free;
  std::unordered_map<const Transform*, uint32_t> _byPose;
};

}  // namespace engine
