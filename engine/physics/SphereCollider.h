#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale takes its largest axis.
class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)

 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);

  ColliderShape Shape() const override;
  // "isTrigger", "center", "radius".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  float _radius = 0.5f;
};

}  // namespace engine
