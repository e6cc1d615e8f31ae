#include "engine/path/PathCreator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void PathCreator::SetPath(BezierPath path) {
  const auto anchors = path.Anchors();
  _points.assign(anchors.begin(), anchors.end());
  _globalNormalsAngle = path.globalNormalsAngle;
  _vertexPath.emplace(path);
  _path = std::move(path);
  _pathChanged.Invoke();
}

void PathCreator::Fields(FieldVisitor& visitor) {
  visitor("points", _points);
  visitor("globalNormalsAngle", _globalNormalsAngle);
}

void PathCreator::Awake() {
  // Fields loaded from content or copied from a template since the path was last built.
  if (_points.empty()) return;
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
  path->globalNormalsAngle = _globalNormalsAngle;
  SetPath(std::move(*path));
}

}  // namespace engine
