/*
 * Registers the component with its scene's renderer while enabled, and gives its four settings
 * their names and ranges.
 */
#include "engine/render/ClearView.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

void ClearView::Fields(FieldVisitor& visitor) {
  visitor("fade", fade, Range{0.0f, 1.0f});
  visitor("radius", radius, Range{0.0f, 10.0f});
  visitor("margin", margin, Range{0.0f, 100.0f});
  visitor("seconds", seconds, Range{0.0f, 10.0f});
}

void ClearView::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void ClearView::OnDisable() {
  // Still null if OnEnable found no renderer to join, so there is nothing to leave.
  if (_renderer) _renderer->Remove(*this);
}

}  // namespace engine
