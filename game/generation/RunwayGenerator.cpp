#include "game/generation/RunwayGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/path/BezierPath.h"
#include "engine/scene/FieldRules.h"
#include "engine/scene/Scene.h"
#include "game/common/GameServices.h"

RunwayGenerator* RunwayGenerator::instance(const engine::Scene& scene) {
  return GameServices::Get<RunwayGenerator>(scene);
}

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace Helper {
namespace {

// Pieces are authored for a track this wide (world units).
constexpr float kAuthoredWidth = 30.0f;
// Degrees: a flat lane's normals then point to the left of travel.
constexpr float kLaneNormalsAngle = 90.0f;

bool IsZero(const Vector3& v) { return glm::dot(v, v) < 1e-10f; }

// Active objects named `lane` in `root`'s hierarchy, `root` included, depth first.
void CollectMarkers(Transform& root, const std::string& lane, std::vector<Ref<GameObject>>& out) {
  root.ForEachDescendant([&](Transform& t) {
    GameObject& go = t.gameObject();
    if (go.ActiveInHierarchy() && go.Name() == lane) out.emplace_back(&go);
  });
}

::Points CollectPoints(Transform& piece) {
  ::Points points;
  CollectMarkers(piece, ::Points::LaneName(ObstaclePosition::Left), points.left);
  CollectMarkers(piece, ::Points::LaneName(ObstaclePosition::Right), points.right);
  CollectMarkers(piece, ::Points::LaneName(ObstaclePosition::Center), points.center);
  return points;
}

void AppendPositions(const std::vector<Ref<GameObject>>& markers, std::vector<Vector3>& out) {
  for (const Ref<GameObject>& marker : markers) {
    if (GameObject* go = marker.Get()) out.push_back(go->transform().Position());
  }
}

}  // namespace
}  // namespace Helper

void RunwayGenerator::Fields(engine::FieldVisitor& v) {
  v("runWayWide", runWayWide, engine::Range{kMinWidth, kMaxWidth});
  v("allRunwayItems", allRunwayItems);
  v("runwayStart", runwayStart);
  v("runwayEnd", runwayEnd);
  v("buildPath", buildPath);
}

void RunwayGenerator::Awake() { GameServices::Of(scene()).Publish(*this); }

void RunwayGenerator::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

void RunwayGenerator::ScaleTo(Transform& target) const {
  if (target.ChildCount() == 0) return;
  const float w = runWayWide;
  Transform& floor = *target.GetChild(0);
  const float h = floor.gameObject().Name() == "Cube" ? w / 3.0f
                                                       : floor.LocalScale().y * w / Helper::kAuthoredWidth;
  floor.SetLocalScale({w, h, w});
  const Vector3 p = floor.LocalPosition();
  const Vector3 e = floor.LocalEulerAngles();
  if (!Helper::IsZero(p) && Helper::IsZero(e)) {
    floor.SetLocalPosition({p.x, -h / 2.0f, w / 2.0f});
  } else if (std::abs(e.z) >= 180.0f) {
    floor.SetLocalPosition({p.x, -2.0f * h, p.z});
  }
  // Exactly children 1 to 5: the walls and posts that follow the width. Further children
  // (markers, "start", "end") are placed by the author in the piece's own units.
  const int last = std::min(5, target.ChildCount() - 1);
  for (int i = 1; i <= last; ++i) {
    Transform& child = *target.GetChild(i);
    child.SetLocalPosition(child.LocalPosition() * (w / Helper::kAuthoredWidth));
  }
}

Vector3 RunwayGenerator::SetToPosition(Transform* before, Transform& me) const {
  if (!before) return Vector3(0.0f);
  // A piece without the joints is reported when content loads; here it joins at its origin.
  const Transform* end = before->Find("end");
  const Transform* start = me.Find("start");
  return (end ? end->Position() : before->Position()) -
         (start ? start->LocalPosition() : Vector3(0.0f));
}

RunwayGenerator& RunwayGenerator::Generate(const Runway& request, bool editor) {
  // Content keeps its fields' rules when it loads; a caller's values are held to them here.
  const std::string who = "RunwayGenerator \"" + gameObject().Name() + "\"";
  engine::FieldRules::Enforce(*this, who);
  currentRunway = request;
  engine::FieldRules::Enforce(currentRunway, who);
  const Runway runway = currentRunway;  // a build woken by this one may replace the field
  const float w = runWayWide;
  if (GameObject* start = runwayStart.Get()) {
    Transform& t = start->transform();
    ScaleTo(t);
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({p.x, p.y, -w});
  }
  if (GameObject* end = runwayEnd.Get()) ScaleTo(end->transform());

  Transform* container = transform().Find(kContainerName);
  if (editor) {
    if (container) scene().DestroyImmediate(container->gameObject());
    container = &scene().CreateObject(kContainerName, &transform()).transform();
  }
  // In play mode the container found in the scene keeps what it holds (a saved authoring
  // build); without one the pieces go to the scene root.

  Points.clear();
  laidPieces.clear();
  engine::SeededRandom rand(runway.seed);
  Vector3 accumulated(0.0f);
  float rightTurn = 0.0f;
  float leftTurn = 0.0f;
  int fillerCount = 0;
  Transform* previous = nullptr;

  const auto templateCount = static_cast<int32_t>(allRunwayItems.size());
  if (runway.length > 0 && templateCount == 0) {
    engine::Log::Error(who + ": allRunwayItems is empty, so none of the " +
                       std::to_string(runway.length) + " pieces can be laid");
  }
  for (int32_t n = 0; n < runway.length && templateCount > 0; ++n) {
    // After three quarters of a circle the same way, entry 0 fills in without a draw, so
    // the draws that follow continue the sequence where it stopped.
    const int32_t choice = fillerCount < 0 ? 0 : rand.Next(0, templateCount);
    // A copy, checked against the list as it is now: the copy of the piece below wakes
    // components, which may change the list.
    if (static_cast<size_t>(choice) >= allRunwayItems.size()) break;
    const RunwayItem item = allRunwayItems[static_cast<size_t>(choice)];
    GameObject* source = item.obj.Get();
    if (!source) continue;  // reported with the rules above
    GameObject& copy = scene().Instantiate(*source, container, /*worldPositionStays*/ true);
    Transform& piece = copy.transform();
    ScaleTo(piece);
    piece.SetPosition(SetToPosition(previous, piece));
    piece.Rotate(accumulated);

    const Vector3 r = item.rotation;
    if (r.y > 0.0f) {
      rightTurn += r.y;
    } else {
      leftTurn += r.y;
    }
    bool reset = false;
    if (rightTurn >= 270.0f) {
      rightTurn = 0.0f;
      reset = true;
    }
    if (leftTurn <= -270.0f) {
      leftTurn = 0.0f;
      reset = true;
    }
    if (reset) {
      fillerCount = -3;
    } else if (fillerCount < 0) {
      ++fillerCount;
    }

    Points.push_back(Helper::CollectPoints(piece));
    laidPieces.push_back({choice, &copy});
    accumulated += r;
    previous = &piece;
  }

  if (GameObject* end = runwayEnd.Get()) {
    Transform& t = end->transform();
    t.SetPosition(SetToPosition(previous, t));
    t.SetRotation(engine::math::Identity());
    t.Rotate(accumulated);
  }

  if (!buildPath) return *this;
  pathLeftCreator = nullptr;
  pathCenterCreator = nullptr;
  pathRightCreator = nullptr;

  struct Lane {
    const char* marker;
    const char* objectName;
    Ref<engine::PathCreator>& creator;
    decltype(&::Points::left) list;
  };
  const std::array<Lane, 3> lanes{{
      {::Points::LaneName(ObstaclePosition::Left), "leftObj", pathLeftCreator, &::Points::left},
      {::Points::LaneName(ObstaclePosition::Center), "centerObj", pathCenterCreator, &::Points::center},
      {::Points::LaneName(ObstaclePosition::Right), "rightObj", pathRightCreator, &::Points::right},
  }};
  for (const Lane& lane : lanes) {
    // Read now, after every piece has been placed and turned.
    std::vector<Vector3> points;
    if (GameObject* start = runwayStart.Get()) {
      ::Points own = Helper::CollectPoints(start->transform());
      Helper::AppendPositions(own.*lane.list, points);
    }
    for (const ::Points& record : Points) Helper::AppendPositions(record.*lane.list, points);
    if (GameObject* end = runwayEnd.Get()) {
      ::Points own = Helper::CollectPoints(end->transform());
      Helper::AppendPositions(own.*lane.list, points);
    }
    std::optional<engine::BezierPath> path = engine::BezierPath::Through(points);
    if (!path) {
      // Nothing is laid along a lane without a path, and the rest of the track still works.
      const std::string why = points.size() < 2
                                  ? " marker(s), fewer than the two a path needs"
                                  : " markers, one of them at a non-finite position";
      engine::Log::Error(who + ": the " + lane.marker + " lane has " + std::to_string(points.size()) +
                         why + "; it gets no path");
      continue;
    }
    path->globalNormalsAngle = Helper::kLaneNormalsAngle;
    GameObject& holder = scene().CreateObject(lane.objectName, container);
    auto& creator = holder.AddComponent<engine::PathCreator>();
    if (!creator.SetPath(std::move(*path))) {
      // The component said why; a lane without a path has no object either.
      engine::Log::Error(who + ": the " + lane.marker + " lane is too long to sample; it gets no path");
      scene().DestroyImmediate(holder);
      continue;
    }
    lane.creator = &creator;
  }
  return *this;
}
