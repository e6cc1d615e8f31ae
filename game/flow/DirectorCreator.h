#pragma once

#include <vector>

#include "engine/path/PathCreator.h"
#include "engine/scene/Behaviour.h"

// An authoring tool for the opening drive: builds the drive's path through marker
// objects, its children, and hands it to a path component, which keeps the points in
// content. Nothing calls it during play.
class DirectorCreator final : public engine::Behaviour {
  ENGINE_COMPONENT(DirectorCreator)

 public:
  // The path is built with its normals straight up (0°): whatever drives along it stays
  // level. (At 90° a flat path's normals lie sideways, and a driver that took the path's
  // rotation would ride on its side.)
  static constexpr float kNormalsAngle = 0.0f;

  engine::Ref<engine::PathCreator> pathCreator;  // receives the built path
  std::vector<engine::Ref<engine::Transform>> pathPoints;  // filled by Build

  // pathPoints = the object's direct children in order; then BuildPath.
  void Build();
  // An open Bezier path through the world positions of pathPoints, in order; false (and
  // an error line) when it cannot be built: no path component, fewer than two points.
  bool BuildPath();

  void Fields(engine::FieldVisitor& v) override;
};
