#pragma once

namespace engine {

class ContentRegistry;

// Makes the camera components known to content: Camera, VirtualCamera.
void RegisterCameraTypes(ContentRegistry& registry);

}  // namespace engine
