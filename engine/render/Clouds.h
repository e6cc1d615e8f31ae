#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Billboard.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A sky of soft clouds: `count` clouds, each a cluster of overlapping round puffs, spread
// through a box around the object and drifting with the wind, wrapping around the box so
// the sky never empties. Drawn as billboards; the layout comes from its own seed, so it
// never moves a level's random numbers. In a headless scene it only keeps its positions.
class Clouds final : public Behaviour {
  ENGINE_COMPONENT(Clouds)

 public:
  int32_t count = 12;                    // clouds
  int32_t seed = 7;
  Vector3 extents{150.0f, 20.0f, 150.0f};  // half the box's size, metres
  Vector2 puffSize{8.0f, 16.0f};         // smallest and largest puff, metres across
  Vector3 color{1.0f, 1.0f, 1.0f};       // sRGB, each 0..1
  float opacity = 0.85f;                 // 0..1
  Vector3 wind{1.5f, 0.0f, 0.0f};        // metres per second

  // "count", "seed", "extents", "puffSize", "color", "opacity", "wind".
  void Fields(FieldVisitor& visitor) override;

  // The puffs as drawn this frame.
  const BillboardSet& Puffs() const { return _set; }

 protected:
  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Puff {
    Vector3 offset;  // from the cloud's centre, metres
    float size;
  };
  struct Cloud {
    Vector3 centre;  // in the box, relative to the object
    std::vector<Puff> puffs;
  };
  void Place();

  friend class Renderer;
  std::vector<Cloud> _clouds;
  BillboardSet _set;
  bool _joined = false;
};

}  // namespace engine
