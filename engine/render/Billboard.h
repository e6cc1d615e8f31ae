#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One camera-facing quad in the world: a particle, a cloud puff. Plain data; whoever owns
// a BillboardSet rewrites its billboards whenever they change (every frame for particles).
struct Billboard {
  Vector3 position{0.0f};  // centre, world metres
  float size = 1.0f;       // width and height, metres
  Vector3 color{1.0f};     // sRGB, 0 to 1
  float opacity = 1.0f;    // 0 to 1
  float rotation = 0.0f;   // degrees about the view axis, counter-clockwise
};

enum class BillboardShape {
  SoftDisc,  // round, fading from the centre: puffs, smoke, clouds
  Square,    // solid: confetti, sparks
};

// Billboards drawn together, unlit, blended over the scene (far ones first) and fogged
// like the rest of it. The owner adds the set to the scene's renderer
// (Renderer::Add) and removes it before the set goes.
struct BillboardSet {
  BillboardShape shape = BillboardShape::SoftDisc;
  // Fogged with distance like the scene; off for things that belong to the sky (clouds),
  // which the fog would otherwise wash out into the horizon.
  bool fogged = true;
  std::vector<Billboard> billboards;
};

}  // namespace engine
