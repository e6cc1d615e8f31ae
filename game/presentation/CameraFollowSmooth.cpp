/*
 * Start records the anchor's local offset and places the rig on the anchor; Update then moves the
 * anchor first and eases the rig toward its new world pose. Without a target both do nothing.
 */
#include "game/presentation/CameraFollowSmooth.h"

#include <algorithm>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

void CameraFollowSmooth::Fields(engine::FieldVisitor& v) {
  v("target", target, engine::Required{});
  v("smooth", smooth, engine::Range{0.0f, 1000.0f});
  v("distanceFactor", distanceFactor);
}

void CameraFollowSmooth::Start() {
  engine::Transform* anchor = target.Get();
  if (!anchor) return;
  cachePostion = anchor->LocalPosition();
  const float length = glm::length(cachePostion);
  distance = length > kShortest ? cachePostion / length : engine::Vector3(0.0f);
  transform().SetPositionAndRotation(anchor->Position(), anchor->Rotation());
}

void CameraFollowSmooth::Update() {
  engine::Transform* anchor = target.Get();
  if (!anchor) return;
  // Computed from the recorded position, so the push does not build up over frames: (0, 3, -4)
  // with a factor of 5 gives (0, 6, -8).
  anchor->SetLocalPosition(cachePostion + distance * distanceFactor);
  // The upper limit keeps a long frame from overshooting: 5 × 0.3 s would be 1.5.
  const float k = std::clamp(smooth * scene().time().deltaTime, 0.0f, 1.0f);
  const engine::Vector3 p = transform().Position();
  transform().SetPosition(p + (anchor->Position() - p) * k);
  // Normalised per-component interpolation, taken the short way round (a quaternion and
  // its negative are one rotation; interpolating between them would pass through zero).
  const engine::Quaternion from = transform().Rotation();
  engine::Quaternion to = anchor->Rotation();
  if (glm::dot(from, to) < 0.0f) to = -to;
  const engine::Quaternion mixed(from.w + (to.w - from.w) * k, from.x + (to.x - from.x) * k,
                                 from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k);
  // A mix of two unit quaternions is generally shorter than one, hence the normalising.
  transform().SetRotation(glm::normalize(mixed));
}
