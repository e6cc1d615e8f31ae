#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiPlacement.h"

namespace engine {

// Where an overlay element sits inside its parent's rectangle: its anchors, pivot, position
// and size (UiPlacement). An object with no UiRect fills its parent. On a screen with a
// landscape layout, a UiLandscapeRect beside it takes its place in wide windows.
class UiRect final : public Component, public UiPlacement {
  ENGINE_COMPONENT(UiRect)

 public:
  // "anchorMin", "anchorMax", "pivot", "position", "size".
  void Fields(FieldVisitor& visitor) override { VisitPlacement(visitor); }

 protected:
  void Awake() override;
};

}  // namespace engine
