#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/casualties/ICasualtyGroup.h"
#include "game/generation/INumberObstacle.h"

// A square patch of track that fills itself with a crowd of casualties when the level is
// built: `count` copies of `injured` on cells one unit apart over a square as wide as the
// track, centred on the floor. Each one lies facing along the track, or walks forward at a
// speed between a quarter of `walkSpeed` and `walkSpeed`; a would-be walker lies too when an
// earlier member stands ahead of it on its column or on any column to its left, so walkers
// do not walk into those ahead of them. The cells, kinds and speeds come from the level's
// generator, so a level seed always gives the same crowd.
class ObstacleWalkingFloor final : public engine::Behaviour, public INumberObstacle, public ICasualtyGroup {
  ENGINE_COMPONENT(ObstacleWalkingFloor)

 public:
  static constexpr float kSideWithoutTrack = 5.0f;  // units, when the scene lays no track
  static constexpr int32_t kLieBelow = 4;           // of ten: the share that lies at once

  engine::Ref<engine::GameObject> injured;  // the casualty template copied for each member
  float walkSpeed = 0.0f;                   // units per second: the fastest walker
  float smooth = 0.0f;                      // content; nothing reads it
  // The members the last pass made, in creation order, less those caught since.
  std::vector<engine::Ref<engine::GameObject>> list;
  std::vector<float> speedList;  // one zero per member of the last pass; nothing reads it

  // Makes the crowd. The placement calls it while the floor is still inactive, and every
  // member gets its kind then: the search for each member's casualty looks at inactive
  // objects too. A floor taken again from the pool gives its last crowd back first.
  void ObstaclePassNumber(int32_t count, float distance,
                          const ObstacleSettingNumber& obstacleSettingNumber) override;
  // A catch takes `child` away from the floor: its object leaves `list` (the first entry;
  // nothing when it is not there).
  void Out(const engine::Transform& child) override;

  void Fields(engine::FieldVisitor& v) override;

 private:
  // True when some member of `listPos` stands ahead of (x, z) (local z larger) on the same
  // column or any column to its left.
  static bool CheckFront(float x, float z, const std::vector<engine::Ref<engine::GameObject>>& listPos);
};
