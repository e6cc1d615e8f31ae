#pragma once

#include <cstdint>
#include <span>

#include <glm/vec4.hpp>

#include "engine/render/CameraView.h"
#include "engine/render/detail/ShadowFit.h"
#include "engine/render/Primitive.h"

namespace engine::detail {

// What the renderer's front end hands the GL side each frame: plain data, built without GL.

// One mesh instance as the GPU reads it: the world matrix's top three rows, then the
// colour (linear rgb) with flags in alpha.
struct MeshInstance {
  static constexpr float kReceivesShadows = 1.0f;
  static constexpr float kUnlit = 2.0f;
  glm::vec4 rows[3];
  glm::vec4 color;
};
static_assert(sizeof(MeshInstance) == 64, "the shaders read 64-byte instances");

// One quad in the world: centre (w: shape), two half axes (the first's w: 1 fogged, 0 not),
// atlas rectangle, colour.
struct SpriteInstance {
  static constexpr float kSolid = 0.0f;
  static constexpr float kSoftDisc = 1.0f;
  static constexpr float kGlyph = 2.0f;
  glm::vec4 center;
  glm::vec4 axisU;
  glm::vec4 axisV;
  glm::vec4 uv;
  glm::vec4 color;
};
static_assert(sizeof(SpriteInstance) == 80, "the shaders read 80-byte sprites");

// One overlay rectangle in pixels (y up from the bottom left).
struct OverlayInstance {
  glm::vec4 rect;   // x, y, width, height
  glm::vec4 uv;     // u0, v0, u1, v1 in the atlas
  glm::vec4 color;  // sRGB, straight alpha
  glm::vec4 style;  // x corner radius in pixels, y 1 for atlas coverage, 0 for solid
};
static_assert(sizeof(OverlayInstance) == 64, "the shaders read 64-byte overlay quads");

// The meshes the GL side holds: one a primitive, then the coarse sphere for unlit spheres.
inline constexpr int kCoarseSphereMesh = kPrimitiveCount;
inline constexpr int kMeshCount = kPrimitiveCount + 1;

// A stretch of instances in the buffer that one instanced draw takes.
struct InstanceRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

// What the passes draw of one mesh: runs of the instances in view (`opaque`), and of the
// shadow casters in the light's box (`shadow`), each a span of FrameInput::runs.
struct MeshDraw {
  int mesh = 0;  // a Primitive, or kCoarseSphereMesh
  uint32_t opaqueFirst = 0, opaqueRuns = 0;
  uint32_t shadowFirst = 0, shadowRuns = 0;
};

// Light and air, in linear colour already multiplied by their intensities.
struct SceneLighting {
  glm::vec3 towardLight{0.0f, 1.0f, 0.0f};  // unit
  glm::vec3 lightColor{1.0f};
  bool shadows = true;
  float shadowStrength = 0.8f;  // 0 none, 1 black
  float shadowDistance = 40.0f;  // metres from the eye that shadows reach
  glm::vec3 ambientSky{0.4f};
  glm::vec3 ambientGround{0.2f};
  glm::vec3 skyZenith{0.2f, 0.4f, 0.9f};
  glm::vec3 skyHorizon{0.7f, 0.8f, 0.95f};
  glm::vec3 fogColor{0.7f, 0.8f, 0.95f};
  float fogStart = 80.0f;  // metres
  float fogEnd = 300.0f;
  float fogStrength = 1.0f;
};

struct FrameInput {
  CameraView view;
  SceneLighting lighting;
  ShadowFit shadowFit;  // the light's box this frame (when lighting.shadows)
  std::span<const MeshDraw> meshes;
  std::span<const InstanceRun> runs;
  std::span<const SpriteInstance> sprites;  // drawn in this order: far to near
  std::span<const OverlayInstance> overlay;  // drawn in this order
};

}  // namespace engine::detail
