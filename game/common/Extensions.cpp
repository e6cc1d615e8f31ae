#include "game/common/Extensions.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"

namespace Helper {

using engine::Quaternion;
using engine::Vector3;

engine::Transform& Extensions::MoveRotate(engine::Transform& tran, const Vector3& newPosition,
                                          const Vector3& localPosition, float smooth,
                                          float maxAngel, float marginValue) {
  // Inside a physics step the scene's delta is the step length.
  const float dt = tran.gameObject().scene().time().deltaTime;
  const float y = tran.LocalEulerAngles().y;
  const auto clampYaw = [&](float limit) {
    Vector3 e = tran.LocalEulerAngles();
    if (e.y > maxAngel && e.y < 360.0f - maxAngel) {
      e.y = limit;
      tran.SetLocalEulerAngles(e);
    }
  };

  if (newPosition.x - marginValue > localPosition.x) {
    // Turned left (yaw near 360) and now moving right: turn back twice as fast.
    const float rate = y >= 360.0f - maxAngel ? 2.0f * smooth : smooth;
    tran.Rotate(engine::math::kUp, rate * dt, true);
    clampYaw(maxAngel);
  } else if (newPosition.x + marginValue < localPosition.x) {
    const float rate = y > maxAngel ? smooth : 2.0f * smooth;
    tran.Rotate(-engine::math::kUp, rate * dt, true);
    clampYaw(360.0f - maxAngel);
  } else {
    const Quaternion q = tran.Rotation();
    const float d = std::min(std::abs(q.w), 1.0f);
    if (d > 0.999999f) {
      tran.SetRotation(engine::math::Identity());
    } else {
      const float angle = glm::degrees(2.0f * std::acos(d));
      const float t = angle == 0.0f ? 1.0f : std::min(1.0f, smooth * 1.5f * dt / angle);
      tran.SetRotation(engine::math::SlerpUnclamped(q, engine::math::Identity(), t));
    }
  }
  return tran;
}

bool Extensions::CompareLayer(uint32_t layermask, int32_t layer) {
  return Common::CompareLayer(layer, layermask);
}

engine::Vector2 Extensions::ToV2(const Vector3& pos) { return Common::V3To2(pos); }

engine::Vector2 Extensions::ToV2YZ(const Vector3& position) { return Common::V3ToV2(position); }

void Extensions::Freeze(engine::Rigidbody& rigidbody, bool once) {
  // Freezing drops the spin as well; with `once` the spin comes back with the constraints,
  // so that only the velocity reset remains.
  const Vector3 spin = rigidbody.AngularVelocity();
  rigidbody.SetVelocity(Vector3(0.0f));
  const engine::RigidbodyConstraints kept = rigidbody.Constraints();
  rigidbody.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  if (!once) return;
  rigidbody.SetConstraints(kept);
  rigidbody.SetAngularVelocity(spin);
}

void Extensions::FreezeChildren(engine::Transform& body) {
  std::vector<engine::Rigidbody*> bodies;
  body.gameObject().GetComponentsInChildren(bodies, false);
  for (engine::Rigidbody* rigidbody : bodies) Freeze(*rigidbody, true);
}

void Extensions::HideChildren(engine::Transform& objs) {
  // A copy, held by handles: a child's OnDisable may move or destroy any of them.
  const std::vector<engine::Ref<engine::Transform>> children(objs.Children().begin(),
                                                             objs.Children().end());
  for (const engine::Ref<engine::Transform>& child : children) {
    if (engine::Transform* t = child.Get()) t->gameObject().SetActive(false);
  }
}

void Extensions::Clear(engine::Transform& objs) {
  engine::Scene& scene = objs.gameObject().scene();
  // Destroy waits for the end of the frame, so the list does not change under the walk.
  for (engine::Transform* child : objs.Children()) scene.Destroy(child->gameObject());
}

}  // namespace Helper
