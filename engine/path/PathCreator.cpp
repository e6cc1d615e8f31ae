/*
 * Keeps a component's authored points, its Bezier path and the sampled vertex path in step.
 * SetPath samples first, then replaces all of them or, when sampling fails, clears them. Awake
 * rebuilds through SetPath when the fields no longer match the held path.
 */
#include "engine/path/PathCreator.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool PathCreator::SetPath(BezierPath path) {
  std::optional<VertexPath> sampled = VertexPath::Sample(path);
  if (!sampled) {
    double length = 0.0;  // in double: a float's square overflows past 1e19
    for (size_t i = 1; i < path.Anchors().size(); ++i) {
      length += glm::length(glm::dvec3(path.Anchors()[i]) - glm::dvec3(path.Anchors()[i - 1]));
    }
    char span[32];
    std::snprintf(span, sizeof span, "%.3g", length);
    Log::Error("PathCreator on \"" + gameObject().Name() + "\": field \"points\" spans " + span +
               " units between its points, more than a path is sampled along (" +
               std::to_string(VertexPath::kMaxVertices) + " vertices). The object has no path.");
    _points.clear();
    _path.reset();
    _vertexPath.reset();
    // Listeners are told of a refusal too, since the path they read before is gone.
    _pathChanged.Invoke();
    return false;
  }
  // This span views the path's own storage, so the points are copied before the path is moved
  // from.
  const auto anchors = path.Anchors();
  _points.assign(anchors.begin(), anchors.end());
  _globalNormalsAngle = path.globalNormalsAngle;
  _vertexPath = std::move(sampled);
  _path = std::move(path);
  _pathChanged.Invoke();
  return true;
}

void PathCreator::Fields(FieldVisitor& visitor) {
  visitor("points", _points);
  visitor("globalNormalsAngle", _globalNormalsAngle);
}

void PathCreator::Awake() {
  // Fields loaded from content or copied from a template since the path was last built.
  if (_points.empty()) return;
  // An unchanged path is not sampled again, and its listeners are not called.
  const bool current = _path && _path->globalNormalsAngle == _globalNormalsAngle &&
                       std::equal(_points.begin(), _points.end(), _path->Anchors().begin(),
                                  _path->Anchors().end());
  if (current) return;
  auto path = BezierPath::Through(_points);
  if (!path) {
    Log::Error("PathCreator on \"" + gameObject().Name() + "\": field \"points\" holds " +
               std::to_string(_points.size()) +
               " point(s); a path needs at least two, all with finite coordinates. The object "
               "has no path.");
    _points.clear();
    _path.reset();
    _vertexPath.reset();
    return;
  }
  // Has to be set before SetPath, which copies the path's angle back into the field; a new path's
  // angle is 0, so the authored one would be lost.
  path->globalNormalsAngle = _globalNormalsAngle;
  SetPath(std::move(*path));
}

}  // namespace engine
