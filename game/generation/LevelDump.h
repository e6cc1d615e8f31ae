#pragma once

#include <string>

class ObstacleGenerator;
class RunwayGenerator;
struct LevelItem;

// A built level as one JSON document, for `stretcher-run dump-level` and the golden test:
//   "level", "levelname", "length", "seed", "runWayWide"
//   "pieces":    [{"template": index in allRunwayItems, "position": [x, y, z], "yaw": deg}]
//   "obstacles": [{"template": name, "position": [x, y, z], "yaw": deg}], placing order
//   "lanes":     {"left" | "center" | "right": {"first", "last": [x, y, z], "length"} or
//                 null when the lane has no path}
// World units and degrees, rounded to 1e-4 so that equal builds print equal bytes whatever
// the last bits of the arithmetic.
class LevelDump {
 public:
  LevelDump() = delete;

  static std::string Write(int levelIndex, const LevelItem& level, const RunwayGenerator& runway,
                           const ObstacleGenerator& obstacles);
};
