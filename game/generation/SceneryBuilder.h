#pragma once

#include "engine/scene/Behaviour.h"
#include "game/generation/IslandInfo.h"
#include "game/generation/Map.h"

class IslandGenerator;
class MapGenerator;

// A scene script that builds the scenery the game's flow does not: on its first frame, the
// island row with its generator and the tile map with its generator, each when set.
class SceneryBuilder final : public engine::Behaviour {
  ENGINE_COMPONENT(SceneryBuilder)

 public:
  engine::Ref<IslandGenerator> islandGenerator;
  IslandInfo island;
  engine::Ref<MapGenerator> mapGenerator;
  Map map;

  // What the first frame does: the island row, then the tile map, each when its generator
  // is set. The content check runs it too.
  void Build();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};
