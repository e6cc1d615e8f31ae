/*
 * Runs the island generator and then the tile generator, each with the settings stored beside it;
 * an unset one skips its own step, not the other.
 */
#include "game/generation/SceneryBuilder.h"

#include "game/generation/IslandGenerator.h"
#include "game/generation/MapGenerator.h"

void SceneryBuilder::Fields(engine::FieldVisitor& v) {
  v("islandGenerator", islandGenerator);
  v("island", island);
  v("mapGenerator", mapGenerator);
  v("map", map);
}

void SceneryBuilder::Start() { Build(); }

void SceneryBuilder::Build() {
  if (IslandGenerator* islands = islandGenerator.Get()) islands->Generate(island);
  if (MapGenerator* tiles = mapGenerator.Get()) tiles->GenerateMap(map);
}
