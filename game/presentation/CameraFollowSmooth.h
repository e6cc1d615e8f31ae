#pragma once

#include "engine/scene/Behaviour.h"

// A camera rig that eases its position and rotation toward an anchor object every frame,
// after pushing the anchor along its initial direction from its parent by `distanceFactor`
// (a zoom: positive away from the parent, negative toward it and past it).
class CameraFollowSmooth final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFollowSmooth)

 public:
  static constexpr float kShortest = 0.00001f;  // an anchor this close to its parent has no direction

  engine::Ref<engine::Transform> target;  // the anchor; its local position is driven
  float smooth = 5.0f;          // easing per second, of position and rotation
  float distanceFactor = 0.0f;  // local units along the anchor's initial direction
  engine::Vector3 distance{0.0f};       // the anchor's initial direction (first frame)
  engine::Vector3 cachePostion{0.0f};   // the anchor's initial local position (first frame)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;
};
