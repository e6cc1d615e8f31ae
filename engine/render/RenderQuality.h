#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How the renderer spends the GPU: "high" multisamples, filters shadows with four taps and
// draws every pixel; "low" does none of it and draws three quarters of each axis; "auto"
// picks from the renderer (a software rasteriser, llvmpipe or SwiftShader, starts without
// multisampling) and scales each axis within [0.5, 1] to keep 60 frames a second
// (DynamicResolution).
enum class RenderQuality { Auto, High, Low };

std::optional<RenderQuality> RenderQualityNamed(std::string_view name);  // "auto", "high", "low"
std::string_view NameOf(RenderQuality quality);

// How mesh instances reach the GPU: one instanced draw a run of them; or (Fetched) one plain
// draw a run, of a mesh laid down many times over in a buffer of its own, each vertex
// reading its instance from a texture. SwiftShader, Chromium's rasteriser on the CPU, pays
// for an instanced draw about as much as for one draw an instance (some 25 µs each, most
// of a page's frame with a few hundred instances); Auto fetches there and instances
// everywhere else.
enum class InstanceDraws { Auto, Instanced, Fetched };

// Whether `draws` fetches instances on the renderer a driver names.
bool FetchesInstances(InstanceDraws draws, std::string_view renderer);

// How a scene drawn at a render scale is stretched over the window: by a filtered blit, or
// (Draw) by one triangle that samples it. SwiftShader blits on one thread, some 12 ms for
// a phone's 1170 × 2532 at pixel ratio 3; a draw is shared among its threads. Auto draws
// there and blits everywhere else.
enum class SceneStretch { Auto, Blit, Draw };

bool StretchesByDraw(SceneStretch stretch, std::string_view renderer);

// What a quality draws with.
struct RenderTier {
  int msaaSamples = 4;       // 0: none
  int shadowTaps = 4;        // filtered shadow lookups a pixel: 4, or 1
  float renderScale = 1.0f;  // of each axis, when not dynamic
  bool dynamicScale = false;
};

// The tier of `quality` on a renderer that is (or is not) a software rasteriser.
RenderTier TierOf(RenderQuality quality, bool softwareRasterizer);

// Whether a driver's renderer string (GL_RENDERER, or a page's unmasked renderer) names a
// rasteriser that runs on the CPU.
bool IsSoftwareRasterizer(std::string_view renderer);

}  // namespace engine
