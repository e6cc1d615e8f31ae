/*
 * Builds a small track scene in code, plus level data to lay on it. MakePiece makes one template
 * from a turn angle; the TrackScene constructor calls it for each shape and once more for the
 * section that start and end are copied from, then wires the generators into the level controller.
 * MakeLevel needs only an obstacle template, such as the scene's barrier.
 */
#include "tests/game/generation/TrackFixture.h"

#include "game/common/DictPool.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

using engine::GameObject;
using engine::Scene;
using engine::Vector3;

namespace TrackFixture {

GameObject& MakePiece(Scene& scene, const PieceShape& shape) {
  GameObject& piece = scene.CreateTemplate(shape.name);
  auto child = [&](const char* name, Vector3 position) -> GameObject& {
    GameObject& c = scene.CreateTemplate(name, &piece.transform());
    c.transform().SetLocalPosition(position);
    return c;
  };
  // Keep the order of these calls: it sets the child indices, and width scaling goes by index,
  // with the floor at 0 and the moved children at 1 to 5.
  GameObject& floor = child("Cube", {0, -5, 15});
  floor.transform().SetLocalScale({30, 10, 30});
  child("start", {0, 0, 0});
  Vector3 end(0, 0, 30);
  // A turning piece ends at its side edge, halfway along: at width 7, 15 × 7/30 puts the end 3.5
  // across and 3.5 ahead.
  if (shape.turn > 0) end = {15, 0, 15};
  if (shape.turn < 0) end = {-15, 0, 15};
  child("end", end).transform().SetLocalEulerAngles({0, shape.turn, 0});
  child("left", {-10, 0, 15});
  child("center", {0, 0, 15});
  child("right", {10, 0, 15});
  child("Rail", {15, 1, 15});
  return piece;
}

TrackScene::TrackScene(std::vector<PieceShape> pieces) {
  if (pieces.empty()) pieces = {{"Straight", 0}, {"Right", 90}, {"Left", -90}};
  scene.Load([&](Scene& s) {
    auto build = s.Build();
    GameObject& flow = s.CreateObject("Level");
    level = &flow.AddComponent<LevelController>();
    GameObject& track = s.CreateObject("Runway");
    runway = &track.AddComponent<RunwayGenerator>();
    for (const PieceShape& shape : pieces) {
      RunwayItem item;
      item.obj = &MakePiece(s, shape);
      // Same angle as the template's "end" child, so heading and geometry agree.
      item.rotation = {0, shape.turn, 0};
      runway->allRunwayItems.push_back(item);
    }
    // The sections stand in the scene: copies of a straight piece.
    GameObject& section = MakePiece(s, {"Section", 0});
    start = &s.Instantiate(section);
    start->SetName("Start");
    end = &s.Instantiate(section);
    end->SetName("End");
    runway->runwayStart = start;
    runway->runwayEnd = end;
    obstacles = &s.CreateObject("Obstacles").AddComponent<ObstacleGenerator>();
    pool = &s.CreateObject("Pool").AddComponent<DictPool>();
    barrier = &s.CreateTemplate("Barrier");
    barrier->transform().SetLocalScale({1, 2, 1});
    level->map = runway;
    level->obstacleCtrl = obstacles;
  });
}

LevelItem MakeLevel(GameObject& barrier, int pieces, int obstacles, int seed) {
  LevelItem level;
  level.levelname = "Generated";
  level.map.length = pieces;
  level.map.seed = seed;
  for (int i = 0; i < obstacles; ++i) {
    ObstacleItem item;
    item.obj = &barrier;
    ObstacleSettingSimple& s = item.setting.simple;
    // Steps of 7 wrap round the track: 10 pieces give 0, 7, 4, 1. A length that is a multiple of 7
    // reaches only every seventh piece; zero pieces skips the modulo.
    s.index = pieces > 0 ? (i * 7) % pieces : 0;
    s.postion = static_cast<ObstaclePosition>(i % 4);
    s.wide = 1.0f;
    level.obstacleSetting.push_back(item);
  }
  return level;
}

}  // namespace TrackFixture
