#pragma once

#include <cstddef>

namespace engine {

// What the last frame cost the GPU side, counted by the renderer as it issues the work.
struct RenderStats {
  int drawCalls = 0;
  long triangles = 0;          // triangles submitted, all passes
  int instances = 0;           // mesh instances in the scene pass
  size_t uploadedBytes = 0;    // instance and sprite data sent to the GPU this frame
  int sceneWidth = 0;          // pixels the scene was drawn at, before it was stretched
  int sceneHeight = 0;
};

}  // namespace engine
