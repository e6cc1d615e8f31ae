#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/generation/LevelItem.h"

class DictPool;
class LevelController;
class ObstacleGenerator;
class RunwayGenerator;

// A track scene built in code, shared by the generation tests and benchmarks: a level
// controller, a runway generator with piece templates authored for width 30, start and end
// sections, an obstacle placer, the pool and an obstacle template.
//
// Every piece (and section) has the layout the runway generator expects:
//   0 floor "Cube" at (0, −5, 15), scale (30, 10, 30)
//   1 "start" at (0, 0, 0)            2 "end" (straight: (0, 0, 30); right turn (15, 0, 15);
//                                                left turn (−15, 0, 15))
//   3 "left" (−10, 0, 15)   4 "center" (0, 0, 15)   5 "right" (10, 0, 15)
//   6 "Rail" (15, 1, 15): past child 5, so the width leaves it alone
namespace TrackFixture {

struct PieceShape {
  std::string name;
  float turn = 0.0f;  // degrees about y, from the piece's start to its end
};

// A piece template under no parent.
engine::GameObject& MakePiece(engine::Scene& scene, const PieceShape& shape);

class TrackScene {
 public:
  // Pieces in allRunwayItems order; with none given, "Straight", "Right" (+90), "Left" (−90).
  explicit TrackScene(std::vector<PieceShape> pieces = {});

  engine::Scene scene;
  LevelController* level = nullptr;
  RunwayGenerator* runway = nullptr;
  ObstacleGenerator* obstacles = nullptr;
  DictPool* pool = nullptr;
  engine::GameObject* start = nullptr;  // runwayStart
  engine::GameObject* end = nullptr;    // runwayEnd
  engine::GameObject* barrier = nullptr;  // obstacle template "Barrier"
};

// A level of `pieces` pieces and `obstacles` Barrier items spread over them, cycling through
// the four lanes with a width of 1.
LevelItem MakeLevel(engine::GameObject& barrier, int pieces, int obstacles, int seed);

}  // namespace TrackFixture
