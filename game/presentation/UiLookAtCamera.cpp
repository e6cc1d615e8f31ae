#include "game/presentation/UiLookAtCamera.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Transform.h"

void UiLookAtCamera::Fields(engine::FieldVisitor& v) {
  v("m_UseRelativeRotation", m_UseRelativeRotation);
  v("x", x, engine::Range{-360.0f, 360.0f});
}

void UiLookAtCamera::Start() {
  // Without a parent there is nothing to turn with: it holds its own rotation.
  const engine::Transform* parent = transform().Parent();
  m_RelativeRotation = parent ? parent->LocalRotation() : transform().Rotation();
}

void UiLookAtCamera::Update() {
  if (!m_UseRelativeRotation) return;
  transform().SetRotation(x != 0.0f ? engine::math::AngleAxis(x, engine::math::kRight) : m_RelativeRotation);
}
