/*
 * Lays out clusters of puffs once from a seed, then drifts and wraps their centres on each update
 * and rebuilds the billboards from them. Awake fills _clouds and Update moves only the centres, so
 * a cloud keeps its shape. The renderer is handed _set itself, which Place rewrites in place, so
 * OnDisable has to take it out again.
 */
#include "engine/render/Clouds.h"

#include <cmath>

#include "engine/core/SeededRandom.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Brings x into [-half, half), so a cloud blown out of one side comes back at the other.
float Wrap(float x, float half) {
  // A box axis with no size would divide by zero below, so it collapses to 0. Otherwise, with half
  // = 150, x = 151 gives floor(301 / 300) = 1 and comes back as -149.
  if (half <= 0.0f) return 0.0f;
  const float span = 2.0f * half;
  return x - span * std::floor((x + half) / span);
}

}  // namespace

void Clouds::Fields(FieldVisitor& visitor) {
  visitor("count", count, Range{0.0f, 500.0f});
  visitor("seed", seed);
  visitor("extents", extents, Range{0.0f, 10000.0f});
  visitor("puffSize", puffSize, Range{0.01f, 1000.0f});
  visitor("color", color, Range{0.0f, 1.0f});
  visitor("opacity", opacity, Range{0.0f, 1.0f});
  visitor("wind", wind, Range{-1000.0f, 1000.0f});
}

void Clouds::Awake() {
  // The layout depends on the sequence of draws, so adding or moving one rearranges the sky for a
  // given seed.
  SeededRandom random(seed);
  const auto between = [&](float a, float b) { return a + (b - a) * static_cast<float>(random.NextDouble()); };
  _clouds.clear();
  for (int32_t i = 0; i < count; ++i) {
    Cloud cloud;
    cloud.centre = Vector3(between(-extents.x, extents.x), between(-extents.y, extents.y),
                           between(-extents.z, extents.z));
    // A flat heap: a big puff in the middle, smaller ones along a line and a little above.
    const int puffs = 6 + random.Next(0, 5);
    const float length = between(1.2f, 2.2f) * puffSize.y;
    for (int p = 0; p < puffs; ++p) {
      const float along = (static_cast<float>(p) / static_cast<float>(puffs - 1) - 0.5f) * length;
      // Close to 1 at the centre of the line and to 0 at its ends; with 6 puffs the two innermost
      // get about 0.8. The small addend keeps the division finite when length is 0.
      const float middle = 1.0f - std::abs(along) / (0.5f * length + 1e-3f);
      Puff puff;
      puff.offset = Vector3(along, middle * between(0.15f, 0.3f) * puffSize.y, between(-0.3f, 0.3f) * puffSize.y);
      // With puffSize 8 to 16, an end puff blends at about 0.4 and is at most about 11.2 m across.
      puff.size = puffSize.x + (puffSize.y - puffSize.x) * (0.4f + 0.6f * middle) * between(0.8f, 1.0f);
      cloud.puffs.push_back(puff);
    }
    _clouds.push_back(std::move(cloud));
  }
  Place();
}

void Clouds::Update() {
  const float dt = static_cast<float>(scene().time().deltaTime);
  for (Cloud& cloud : _clouds) {
    cloud.centre += wind * dt;
    cloud.centre = Vector3(Wrap(cloud.centre.x, extents.x), Wrap(cloud.centre.y, extents.y),
                           Wrap(cloud.centre.z, extents.z));
  }
  Place();
}

void Clouds::Place() {
  const Vector3 origin = transform().Position();
  _set.shape = BillboardShape::SoftDisc;
  _set.fogged = false;
  _set.billboards.clear();
  for (const Cloud& cloud : _clouds) {
    for (const Puff& puff : cloud.puffs) {
      Billboard b;
      // Only the object's position counts here; its rotation and scale do not turn or stretch the
      // clouds.
      b.position = origin + cloud.centre + puff.offset;
      b.size = puff.size;
      b.color = color;
      b.opacity = opacity;
      _set.billboards.push_back(b);
    }
  }
}

void Clouds::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) {
    renderer->Add(_set);
    _joined = true;
  }
}

void Clouds::OnDisable() {
  // Without a renderer at enable time nothing was added, so there is nothing to remove.
  if (!_joined) return;
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Remove(_set);
  _joined = false;
}

}  // namespace engine
