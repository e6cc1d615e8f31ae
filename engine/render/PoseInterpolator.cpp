#include "engine/render/PoseInterpolator.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Changes whenever the transform or any parent is moved or re-parented: every such change
// bumps a version somewhere up the chain.
uint64_t ChainHash(const Transform& transform) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const Transform* t = &transform; t; t = t->Parent()) {
    hash ^= t->Version() + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

Matrix4 PoseMatrix(const PoseInterpolator::Pose& pose) {
  return glm::translate(Matrix4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
}

}  // namespace

PoseInterpolator::PoseInterpolator(const Scene& scene) : _scene(scene) {}

PoseInterpolator& PoseInterpolator::Of(Scene& scene) {
  if (auto* existing = scene.GetSystem<PoseInterpolator>()) return *existing;
  // The world writes the bodies' poses in its step, and this one (a later stage) records
  // them after it.
  PhysicsWorld::Of(scene);
  return scene.AddSystem<PoseInterpolator>(scene);
}

PoseInterpolator::Handle PoseInterpolator::Track(const Transform& transform) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<uint32_t>(_tracks.size());
    _tracks.emplace_back();
  }
  Entry& track = _tracks[index];
  const uint32_t generation = track.generation + 1;
  track = {};
  track.generation = generation;
  track.used = true;
  track.transform = const_cast<Transform*>(&transform);
  track.hash = ChainHash(transform);
  track.current = {transform.Position(), transform.Rotation()};
  track.previous = track.current;
  track.currentMatrix = transform.LocalToWorldMatrix();
  track.drawn = track.currentMatrix;
  track.drawnChanged = true;
  return {index, generation};
}

void PoseInterpolator::Release(Handle handle) {
  if (!handle.Valid() || handle.index >= _tracks.size()) return;
  Entry& track = _tracks[handle.index];
  if (!track.used || track.generation != handle.generation) return;
  if (track.askedByPose) _byPose.erase(track.transform.Get());
  track.used = false;
  track.transform = nullptr;
  _free.push_back(handle.index);
}

void PoseInterpolator::Record(Entry& track) {
  const Transform* t = track.transform.Get();
  if (!t) return;
  track.current = {t->Position(), t->Rotation()};
  track.currentMatrix = t->LocalToWorldMatrix();
  track.hash = ChainHash(*t);
}

void PoseInterpolator::FixedStep(float) {
  for (Entry& track : _tracks) {
    const Transform* t = track.transform.Get();
    if (!track.used || !t) continue;
    const uint64_t hash = ChainHash(*t);
    if (hash != track.hash) {
      const Pose before = track.current;
      Record(track);
      // A transform tracked since the last step (made and placed this frame, say) has no
      // step pose to come from: it starts where it is. It may have been drawn already
      // where it was made (a scene reloaded at the end of a frame is drawn in that frame,
      // before its first frame lays the level), so the next evaluation reports the move.
      track.previous = track.fresh ? track.current : before;
      track.moving = !track.fresh;
      if (track.fresh) track.unseenMove = true;
    } else if (track.moving) {
      track.previous = track.current;
      track.moving = false;
    }
    track.fresh = false;
  }
}

float PoseInterpolator::Fraction() const {
  const Time& time = _scene.time();
  if (time.fixedDeltaTime <= 0.0f) return 1.0f;
  return std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
}

PoseInterpolator::Pose PoseInterpolator::DrawnPoseOf(const Entry& track) const {
  if (!track.moving) return track.current;
  const float a = Fraction();
  return {glm::mix(track.previous.position, track.current.position, a),
          glm::slerp(track.previous.rotation, track.current.rotation, a)};
}

void PoseInterpolator::Evaluate(Entry& track) {
  const long frame = _scene.time().frameCount;
  if (track.evaluatedFrame == frame && !track.reevaluate) return;
  const bool first = track.evaluatedFrame < 0;
  track.reevaluate = false;
  track.evaluatedFrame = frame;
  const Transform* t = track.transform.Get();
  if (!t) {
    track.drawnChanged = false;
    return;
  }
  if (ChainHash(*t) != track.hash) {
    // Moved since the last step recorded it: outside the steps, so drawn where it is.
    Record(track);
    track.previous = track.current;
    track.moving = false;
    track.drawn = track.currentMatrix;
    track.drawnChanged = true;
    track.drawnMoving = false;
    track.unseenMove = false;
    return;
  }
  if (track.moving) {
    // The rigid motion between the two step poses, applied to the last step's full matrix
    // so that scale (and any skew from a scaled parent) draws as the logic set it.
    const Pose drawn = DrawnPoseOf(track);
    track.drawn = PoseMatrix(drawn) * glm::inverse(PoseMatrix(track.current)) * track.currentMatrix;
    track.drawnChanged = true;
    track.drawnMoving = true;
    return;
  }
  track.drawnChanged = first || track.drawnMoving || track.unseenMove;
  track.drawnMoving = false;
  track.unseenMove = false;
  track.drawn = track.currentMatrix;
}

const Matrix4& PoseInterpolator::DrawnMatrix(Handle handle, bool* changed) {
  assert(handle.Valid() && handle.index < _tracks.size() &&
         _tracks[handle.index].generation == handle.generation && "a released pose handle");
  Entry& track = _tracks[handle.index];
  Evaluate(track);
  if (changed) *changed = track.drawnChanged;
  return track.drawn;
}

PoseInterpolator::Pose PoseInterpolator::DrawnPose(const Transform& transform) {
  const long frame = _scene.time().frameCount;
  auto found = _byPose.find(&transform);
  if (found == _byPose.end()) {
    const Handle handle = Track(transform);
    Entry& track = _tracks[handle.index];
    track.askedByPose = true;
    track.lastAsked = frame;
    track.evaluatedFrame = frame;
    _byPose.emplace(&transform, handle.index);
    return track.current;
  }
  Entry& track = _tracks[found->second];
  track.lastAsked = frame;
  Evaluate(track);
  if (!track.moving) return track.current;
  return DrawnPoseOf(track);
}

void PoseInterpolator::LateFrame(float) {
  const long frame = _scene.time().frameCount;
  for (uint32_t i = 0; i < _tracks.size(); ++i) {
    Entry& track = _tracks[i];
    if (!track.used) continue;
    const Transform* t = track.transform.Get();
    // Targets no longer asked for (or gone) stop being tracked.
    if (track.askedByPose && (!t || track.lastAsked < frame - 1)) {
      Release({i, track.generation});
      continue;
    }
    if (!t) continue;
    if (ChainHash(*t) != track.hash) {
      // Moved after the frame's last step (Update, routines, tweens): at rest where it is.
      Record(track);
      track.previous = track.current;
      track.moving = false;
      track.unseenMove = true;
      if (track.evaluatedFrame == frame) track.reevaluate = true;
    }
  }
}

void PoseInterpolator::OnSceneCleared() {
  // Every component released its handle as its object went; lazily tracked targets go too.
  for (uint32_t i = 0; i < _tracks.size(); ++i) {
    if (_tracks[i].used && _tracks[i].askedByPose) Release({i, _tracks[i].generation});
  }
}

}  // namespace engine
