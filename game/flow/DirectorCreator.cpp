/*
 * Turns the object's child markers into a path and gives it to a path component. Build refreshes
 * pathPoints and ends in BuildPath, which can also run alone on the points already stored.
 */
#include "game/flow/DirectorCreator.h"

#include "engine/core/Log.h"
#include "engine/path/BezierPath.h"
#include "engine/scene/GameObject.h"

void DirectorCreator::Fields(engine::FieldVisitor& v) {
  v("pathCreator", pathCreator);
  v("pathPoints", pathPoints);
}

void DirectorCreator::Build() {
  // Emptied first, so that building again does not list the same children twice.
  pathPoints.clear();
  for (engine::Transform* child : transform().Children()) pathPoints.emplace_back(child);
  BuildPath();
}

bool DirectorCreator::BuildPath() {
  engine::PathCreator* target = pathCreator.Get();
  if (!target) {
    engine::Log::Error("DirectorCreator on \"" + gameObject().Name() + "\": no pathCreator to build into");
    return false;
  }
  std::vector<engine::Vector3> points;
  for (const engine::Ref<engine::Transform>& marker : pathPoints) {
    // A marker that no longer exists is skipped: of three markers with one gone, two points still
    // make a path.
    if (const engine::Transform* t = marker.Get()) points.push_back(t->Position());
  }
  std::optional<engine::BezierPath> path = engine::BezierPath::Through(points);
  if (!path) {
    engine::Log::Error("DirectorCreator on \"" + gameObject().Name() + "\": " +
                       std::to_string(points.size()) +
                       " marker(s); the drive's path needs at least two at finite places");
    return false;
  }
  path->globalNormalsAngle = kNormalsAngle;
  return target->SetPath(std::move(*path));
}
