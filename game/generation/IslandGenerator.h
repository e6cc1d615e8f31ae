#pragma once

#include <deque>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/generation/IslandInfo.h"
#include "game/generation/IslandItem.h"

// Lays a row of decorative island pieces along +z under "Generated Island": the templates
// shuffled with the description's seed and taken in rotation, one piece every Size.z
// units from the world origin. Nothing in the game's flow calls it; a scene script does.
class IslandGenerator final : public engine::Behaviour {
  ENGINE_COMPONENT(IslandGenerator)

 public:
  static constexpr const char* kContainerName = "Generated Island";

  bool defaultShow = false;  // whether the placed pieces start active
  std::vector<IslandItem> allIslandItems;
  // Only z is read: the forward spacing between pieces (world units).
  engine::Vector3 Size{0.0f};

  // State of the last Generate.
  std::deque<IslandItem> shuffledIslandItems;  // consumed in rotation
  IslandInfo currentIsland;
  std::vector<engine::Ref<engine::GameObject>> Islands;  // the placed pieces, in order

  // Replaces the previous row (its container is destroyed at once). Piece i is the
  // shuffled template i modulo the template count, at world (0, 0, Size.z × i), keeping
  // the template's rotation and scale relative to the container. `editor` has no effect.
  IslandGenerator& Generate(const IslandInfo& island, bool editor = false);

  void Fields(engine::FieldVisitor& v) override;

 private:
  void ReRandomTileItem();
};
