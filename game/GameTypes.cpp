#include "game/GameTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/common/DictPool.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/PathManager.h"
#include "game/generation/IslandGenerator.h"
#include "game/generation/IslandInfo.h"
#include "game/generation/IslandItem.h"
#include "game/generation/LevelItem.h"
#include "game/generation/Map.h"
#include "game/generation/MapGenerator.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/ObstacleItem.h"
#include "game/generation/ObstacleSetting.h"
#include "game/generation/ObstacleSettingNumber.h"
#include "game/generation/ObstacleSettingSimple.h"
#include "game/generation/Runway.h"
#include "game/generation/RunwayGenerator.h"
#include "game/generation/RunwayItem.h"
#include "game/generation/SceneryBuilder.h"
#include "game/generation/TileItem.h"

const engine::ContentRegistry& GameTypes::Registry() {
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    engine::RegisterPathTypes(r);
    engine::RegisterPhysicsTypes(r);
    engine::RegisterRenderTypes(r);
    engine::RegisterCameraTypes(r);
    engine::RegisterUiTypes(r);
    engine::RegisterAnimationTypes(r);
    engine::RegisterParticlesTypes(r);
    engine::RegisterRagdollTypes(r);
    Register(r);
    return r;
  }();
  return registry;
}

void GameTypes::Register(engine::ContentRegistry& registry) {
  // Game flow
  registry.AddComponent<LevelController>();
  registry.AddComponent<MapManager>();
  registry.AddComponent<PathManager>();
  registry.AddComponent<GameEnd>();
  // Level generation
  registry.AddComponent<RunwayGenerator>();
  registry.AddComponent<ObstacleGenerator>();
  registry.AddComponent<IslandGenerator>();
  registry.AddComponent<MapGenerator>();
  registry.AddComponent<SceneryBuilder>();
  // Shared utilities
  registry.AddComponent<DictPool>();

  // Records, nested ones after the records that hold them so the schema reads top down.
  registry.AddRecord<LevelItem>("LevelItem");
  registry.AddRecord<Runway>("Runway");
  registry.AddRecord<ObstacleItem>("ObstacleItem");
  registry.AddRecord<ObstacleSetting>("ObstacleSetting");
  registry.AddRecord<ObstacleSettingSimple>("ObstacleSettingSimple");
  registry.AddRecord<ObstacleSettingNumber>("ObstacleSettingNumber");
  registry.AddRecord<RunwayItem>("RunwayItem");
  registry.AddRecord<IslandItem>("IslandItem");
  registry.AddRecord<IslandInfo>("IslandInfo");
  registry.AddRecord<Map>("Map");
  registry.AddRecord<TileItem>("TileItem");
}
