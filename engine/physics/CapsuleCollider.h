#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one of its object's axes.
class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)

 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  // End to end, caps included; a height below twice the radius makes a sphere.
  float Height() const { return _height; }
  void SetHeight(float height);
  // The long axis: 0 = x, 1 = y, 2 = z.
  int Direction() const { return _direction; }
  void SetDirection(int direction);

  ColliderShape Shape() const override;
  // "isTrigger", "center", "radius", "height", "direction".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int32_t _direction = 1;
};

}  // namespace engine
