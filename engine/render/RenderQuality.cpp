#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace engine {

std::optional<RenderQuality> RenderQualityNamed(std::string_view name) {
  if (name == "auto") return RenderQuality::Auto;
  if (name == "high") return RenderQuality::High;
  if (name == "low") return RenderQuality::Low;
  return std::nullopt;
}

std::string_view NameOf(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Auto: return "auto";
    case RenderQuality::High: return "high";
    case RenderQuality::Low: return "low";
  }
  return "auto";
}

RenderTier TierOf(RenderQuality quality, bool softwareRasterizer) {
  switch (quality) {
    case RenderQuality::High: return {4, 4, 1.0f, false};
    case RenderQuality::Low: return {0, 1, 0.75f, false};
    case RenderQuality::Auto: break;
  }
  // Four samples of every pixel cost a CPU-drawn picture more than half its frame, and four
  // filtered shadow lookups a pixel are sixteen texel reads on a CPU.
  bool multisamples = !softwareRasterizer;
#ifdef __EMSCRIPTEN__
  // Nor does a page multisample on its own: a phone shows two or three pixels a point,
  // where an edge's steps are small, and four samples of that many pixels would take a
  // phone's GPU some hundred megabytes and the bandwidth to fill them.
  multisamples = false;
#endif
  return {multisamples ? 4 : 0, softwareRasterizer ? 1 : 4, 1.0f, true};
}

namespace {

bool Names(std::string_view renderer, std::initializer_list<const char*> names) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : names) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view renderer) {
  return Names(renderer, {"llvmpipe", "softpipe", "swiftshader", "swrast", "software rasterizer"});
}

bool FetchesInstances(InstanceDraws draws, std::string_view renderer) {
  if (draws != InstanceDraws::Auto) return draws == InstanceDraws::Fetched;
  return Names(renderer, {"swiftshader"});
}

bool StretchesByDraw(SceneStretch stretch, std::string_view renderer) {
  if (stretch != SceneStretch::Auto) return stretch == SceneStretch::Draw;
  return Names(renderer, {"swiftshader"});
}

}  // namespace engine
