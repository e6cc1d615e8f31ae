/*
 * Lists the component types a scene's content can hold for rendering by adding each one to the
 * registry it is given, which is why a new render component needs a line here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "engine/render/ClearView.h"
#include "engine/render/Clouds.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"

namespace engine {

void RegisterRenderTypes(ContentRegistry& registry) {
  registry.AddComponent<MeshRenderer>();
  registry.AddComponent<DirectionalLight>();
  registry.AddComponent<Environment>();
  registry.AddComponent<WorldText>();
  registry.AddComponent<Clouds>();
  registry.AddComponent<ClearView>();
}

}  // namespace engine
