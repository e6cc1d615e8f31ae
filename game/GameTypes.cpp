/*
 * Builds the table of component and record types that the game offers to its content. Registry
 * hands out one shared table, filled on first use by RegisterAll, which runs the engine modules'
 * register functions and then Register for the game's own types. Both fill functions write into
 * whatever registry the caller passes and keep no state of their own, so a separate table can be
 * filled the same way. The long include list is needed because each type is passed as a template
 * argument.
 */
#include "game/GameTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/path/PathTypes.h"
#include "engine/particles/ParticlesTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ragdoll/RagdollTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredBody.h"
#include "game/casualties/InjuredController.h"
#include "game/casualties/InjuredPerson.h"
#include "game/casualties/ParticleController.h"
#include "game/casualties/RagdollToggle.h"
#include "game/casualties/Skeleton.h"
#include "game/common/DictPool.h"
#include "game/flow/DirectorController.h"
#include "game/flow/DirectorCreator.h"
#include "game/flow/DirectorFollower.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/PathManager.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/SettingsMenu.h"
#include "game/flow/UiController.h"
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
#include "game/hazards/HazardsTypes.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInputController.h"
#include "game/presentation/CameraFollowSmooth.h"
#include "game/presentation/CameraFollower.h"
#include "game/presentation/CameraStackZoom.h"
#include "game/presentation/CameraRotate.h"
#include "game/presentation/CameraRotateSmooth.h"
#include "game/presentation/CloudMove.h"
#include "game/presentation/OnlyShow.h"
#include "game/presentation/RotateSelf.h"
#include "game/presentation/CameraFraming.h"
#include "game/presentation/CarriedCounter.h"
#include "game/presentation/GameSounds.h"
#include "game/presentation/RunHud.h"
#include "game/presentation/UiLookAtCamera.h"

const engine::ContentRegistry& GameTypes::Registry() {
  // A function-local static is initialised once, on the first call, even when several threads
  // arrive together; later calls only return the reference. If filling the table throws, the
  // static stays uninitialised and the next call starts again with a fresh local one.
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    // The table is filled while it is still a local, non-const object. Once it becomes the static
    // it is const, so a type has to be added in Register or in an engine module's function to show
    // up here.
    RegisterAll(r);
    return r;
  }();
  return registry;
}

// Adds to `registry` without clearing it first. Register alone leaves out the engine's types, so a
// caller that needs the same set as Registry has to come through here.
void GameTypes::RegisterAll(engine::ContentRegistry& registry) {
  engine::RegisterSceneTypes(registry);
  engine::RegisterPathTypes(registry);
  engine::RegisterPhysicsTypes(registry);
  engine::RegisterRenderTypes(registry);
  engine::RegisterCameraTypes(registry);
  engine::RegisterUiTypes(registry);
  engine::RegisterAnimationTypes(registry);
  engine::RegisterParticlesTypes(registry);
  engine::RegisterRagdollTypes(registry);
  engine::RegisterAudioTypes(registry);
  Register(registry);
}

// Components are passed by type alone, while the records at the end also take a name.
void GameTypes::Register(engine::ContentRegistry& registry) {
  // Game flow
  registry.AddComponent<LevelController>();
  registry.AddComponent<MapManager>();
  registry.AddComponent<PathManager>();
  registry.AddComponent<GameEnd>();
  registry.AddComponent<DirectorController>();
  registry.AddComponent<DirectorFollower>();
  registry.AddComponent<DirectorCreator>();
  // AutoplayBot looks this one up in the scene by type, and in a frame where it finds none it
  // neither taps nor steers.
  registry.AddComponent<UiController>();
  registry.AddComponent<FinishCelebration>();
  registry.AddComponent<SettingsMenu>();
  registry.AddComponent<PauseMenu>();
  // Level generation
  registry.AddComponent<RunwayGenerator>();
  // AutoplayBot takes its obstacle layers from what stands under this component's container; with
  // no such component in the scene its mask stays empty and it sees no obstacles, only casualties.
  registry.AddComponent<ObstacleGenerator>();
  registry.AddComponent<IslandGenerator>();
  registry.AddComponent<MapGenerator>();
  registry.AddComponent<SceneryBuilder>();
  // Player
  registry.AddComponent<PlayerInputController>();
  registry.AddComponent<PlayerController>();
  // Casualties and hazards
  registry.AddComponent<InjuredPerson>();
  registry.AddComponent<InjuredBody>();
  registry.AddComponent<InjuredController>();
  registry.AddComponent<RagdollToggle>();
  registry.AddComponent<DeathFollower>();
  registry.AddComponent<Skeleton>();
  registry.AddComponent<ParticleController>();
  // Hazards are added through a function of their own, which is why no single hazard class is
  // included or named here.
  RegisterHazardsTypes(registry);
  // Camera and presentation
  registry.AddComponent<CameraFollower>();
  registry.AddComponent<CameraStackZoom>();
  registry.AddComponent<CameraFollowSmooth>();
  registry.AddComponent<CameraRotate>();
  registry.AddComponent<CameraRotateSmooth>();
  registry.AddComponent<CloudMove>();
  registry.AddComponent<RotateSelf>();
  registry.AddComponent<OnlyShow>();
  registry.AddComponent<UiLookAtCamera>();
  registry.AddComponent<RunHud>();
  registry.AddComponent<CarriedCounter>();
  registry.AddComponent<CameraFraming>();
  registry.AddComponent<GameSounds>();
  // Shared utilities
  registry.AddComponent<DictPool>();

  // Records, nested ones after the records that hold them so the schema reads top down.
  registry.AddRecord<LevelItem>("LevelItem");
  // The name is a plain string that the compiler does not tie to the type: renaming a struct
  // leaves its registered name as it was, and a misspelt one still compiles. In each call here the
  // two match.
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
