#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box with edges along its object's axes.
class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)

 public:
  // Full edge lengths, local units before the object's scale.
  const Vector3& Size() const { return _size; }
  void SetSize(const Vector3& size);

  ColliderShape Shape() const override;
  // "isTrigger", "center", "size".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  Vector3 _size{1.0f};
};

}  // namespace engine
