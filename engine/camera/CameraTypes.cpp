/*
 * Registers both camera component types with the registry the caller passes in, and keeps no
 * state.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterCameraTypes(ContentRegistry& registry) {
  registry.AddComponent<Camera>();
  registry.AddComponent<VirtualCamera>();
}

}  // namespace engine
