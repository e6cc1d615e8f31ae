/*
 * Lists the text's authored fields with their ranges, and joins the scene's renderer on enable and
 * leaves it on disable.
 */
#include "engine/render/WorldText.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiLabel.h"

namespace engine {

void WorldText::Fields(FieldVisitor& visitor) {
  visitor("text", text);
  visitor("size", size, Range{0.001f, 1000.0f});
  visitor("color", color, Range{0.0f, 1.0f});
  visitor("opacity", opacity, Range{0.0f, 1.0f});
  visitor("align", align);
  visitor("faceCamera", faceCamera);
}

void WorldText::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

// OnEnable may find no renderer, so _renderer is tested first.
void WorldText::OnDisable() {
  if (_renderer) _renderer->Remove(*this);
}

}  // namespace engine
