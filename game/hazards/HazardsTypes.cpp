#include "game/hazards/HazardsTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "game/hazards/ObstacleWalkingFloor.h"

void RegisterHazardsTypes(engine::ContentRegistry& registry) {
  registry.AddComponent<ObstacleWalkingFloor>();
}
