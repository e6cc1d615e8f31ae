#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/generation/INumberObstacle.h"

// A diagonal line of speed-up pads, filled when the level is built: `aid`, the first pad and
// the floor's own child, is copied so that the floor shows `count` pads, each `size` further
// along the track and `size` further to one side than the one before. The side is picked
// once per floor, as the level is built, from the scene's global source (not the level's
// seeded generator), so it changes from run to run and repeats with the run seed. Without a
// pool in the scene the floor keeps its one pad.
class ObstacleSpeedUpFloor final : public engine::Behaviour, public INumberObstacle {
  ENGINE_COMPONENT(ObstacleSpeedUpFloor)

 public:
  engine::Ref<engine::GameObject> aid;  // the first pad, a child of the floor
  float size = 1.5f;                    // units between pads, along x and along z

  // Adds pads 1 to count − 1. A floor taken again from the pool gives the pads it added
  // last time back first.
  void ObstaclePassNumber(int32_t count, float distance,
                          const ObstacleSettingNumber& obstacleSettingNumber) override;

  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<engine::Ref<engine::GameObject>> _pads;  // the copies the last pass added
};
