/*
 * Turns a level that is already laid into JSON text: the authored values first, then pieces,
 * obstacles and lanes as they stand in the scene. It builds nothing, so the runway and the
 * obstacles passed in must hold the same level as `level`. Fixed field order and rounded numbers
 * keep the text of equal levels equal.
 */
#include "game/generation/LevelDump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/path/PathCreator.h"
#include "engine/scene/GameObject.h"
#include "game/generation/LevelItem.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

using nlohmann::ordered_json;

namespace Helper {
namespace {

// Keeps four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346. Rounding in double keeps
// float noise out of the printed digits.
double Round(float value) {
  // Adding 0.0 turns −0 into 0, which would otherwise print as "-0.0".
  return std::round(static_cast<double>(value) * 1e4) / 1e4 + 0.0;
}

ordered_json Vec(const engine::Vector3& v) { return ordered_json::array({Round(v.x), Round(v.y), Round(v.z)}); }

double Yaw(const engine::Transform& t) {
  const double yaw = Round(t.EulerAngles().y);
  // Rounding can lift an angle just under a full turn, such as 359.99997, to 360; it is then
  // written as 0.
  return yaw >= 360.0 ? yaw - 360.0 : yaw;
}

ordered_json Lane(const engine::PathCreator* creator) {
  const engine::BezierPath* path = creator ? creator->Path() : nullptr;
  // A lane without a path is written as JSON null, so its key is still there.
  if (!path) return nullptr;
  const auto anchors = path->Anchors();
  return ordered_json{{"first", Vec(anchors.front())},
                      {"last", Vec(anchors.back())},
                      {"length", Round(creator->GetVertexPath()->Length())}};
}

// Two levels of indentation, then one compact line per element: a piece or an obstacle
// per line reads and diffs well.
std::string Print(const ordered_json& doc) {
  std::string out = "{\n";
  size_t field = 0;
  for (const auto& [key, value] : doc.items()) {
    out += "  " + ordered_json(key).dump() + ": ";
    if (value.is_array() || value.is_object()) {
      const bool array = value.is_array();
      out += array ? "[" : "{";
      size_t i = 0;
      for (const auto& [innerKey, element] : value.items()) {
        out += i++ ? ",\n    " : "\n    ";
        // For an array, items() gives the position as the key, so keys are printed for objects
        // only.
        if (!array) out += ordered_json(innerKey).dump() + ": ";
        out += element.dump();
      }
      // An empty array or object closes on the same line, as "[]" or "{}".
      out += i ? "\n  " : "";
      out += array ? "]" : "}";
    } else {
      out += value.dump();
    }
    out += ++field < doc.size() ? ",\n" : "\n";
  }
  return out + "}\n";
}

}  // namespace
}  // namespace Helper

std::string LevelDump::Write(int levelIndex, const LevelItem& level, const RunwayGenerator& runway,
                             const ObstacleGenerator& obstacles) {
  ordered_json doc;
  doc["level"] = levelIndex;
  doc["levelname"] = level.levelname;
  doc["length"] = level.map.length;
  doc["seed"] = level.map.seed;
  doc["runWayWide"] = Helper::Round(runway.runWayWide);

  ordered_json pieces = ordered_json::array();
  for (const RunwayGenerator::LaidPiece& laid : runway.laidPieces) {
    const engine::GameObject* piece = laid.piece.Get();
    // Pieces that no longer exist are left out, so an entry's position in the list can differ from
    // its piece index.
    if (!piece) continue;
    pieces.push_back({{"template", laid.templateIndex},
                      {"position", Helper::Vec(piece->transform().Position())},
                      {"yaw", Helper::Yaw(piece->transform())}});
  }
  doc["pieces"] = std::move(pieces);

  ordered_json placed = ordered_json::array();
  // Without a container the list is written empty, not dropped.
  if (const engine::Transform* container = obstacles.transform().Find(ObstacleGenerator::TileName)) {
    for (const engine::Transform* obstacle : container->Children()) {
      placed.push_back({{"template", obstacle->gameObject().Name()},
                        {"position", Helper::Vec(obstacle->Position())},
                        {"yaw", Helper::Yaw(*obstacle)}});
    }
  }
  doc["obstacles"] = std::move(placed);

  doc["lanes"] = {{"left", Helper::Lane(runway.PathLeftCreator())},
                  {"center", Helper::Lane(runway.PathCenterCreator())},
                  {"right", Helper::Lane(runway.PathRightCreator())}};
  return Helper::Print(doc);
}
