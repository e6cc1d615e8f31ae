/*
 * Hands the five hazard component types to the caller's registry one by one; nothing is kept here,
 * so each registry that should know them needs its own call.
 */
#include "game/hazards/HazardsTypes.h"

#include "engine/scene/ContentRegistry.h"
#include "game/hazards/ObstacleHitBack.h"
#include "game/hazards/ObstacleSpeedUp.h"
#include "game/hazards/ObstacleSpeedUpFloor.h"
#include "game/hazards/ObstacleSwitchToSky.h"
#include "game/hazards/ObstacleWalkingFloor.h"

void RegisterHazardsTypes(engine::ContentRegistry& registry) {
  registry.AddComponent<ObstacleHitBack>();
  registry.AddComponent<ObstacleSpeedUp>();
  registry.AddComponent<ObstacleWalkingFloor>();
  registry.AddComponent<ObstacleSpeedUpFloor>();
  registry.AddComponent<ObstacleSwitchToSky>();
}
