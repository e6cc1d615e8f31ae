#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/path/BezierPath.h"
#include "engine/path/EndOfPathInstruction.h"
#include "engine/path/VertexPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Content names of the end-of-path instruction, for the behaviours that keep one as a field.
template <>
struct EnumNames<EndOfPathInstruction> {
  static constexpr EnumEntry entries[] = {
      {"Loop", static_cast<int32_t>(EndOfPathInstruction::Loop)},
      {"Reverse", static_cast<int32_t>(EndOfPathInstruction::Reverse)},
      {"Stop", static_cast<int32_t>(EndOfPathInstruction::Stop)},
  };
};

// A scene component that holds one Bezier path (or none) and the vertex path sampled from
// it, which everything that moves along the path reads.
//
// Fields: "points" (the anchors, world units) and "globalNormalsAngle" (degrees). They
// mirror the held path, so content can author a path and a copy of a template carries it;
// the path is built from them when the component wakes. An empty list means no path; a
// list that cannot form one (fewer than two points, or a non-finite one), or one too long
// to sample, is reported in the error log and leaves the component without a path.
class PathCreator : public Component {
  ENGINE_COMPONENT(PathCreator)

 public:
  // Replaces the path, samples its vertex path, then raises the path-changed notification.
  // A path too long to sample (VertexPath::kMaxVertices) is refused with an error-log line
  // naming the object: the component is then without a path, and false is returned.
  bool SetPath(BezierPath path);
  // Null until a path is set. Valid until the next SetPath or the component's destruction.
  const BezierPath* Path() const { return _path ? &*_path : nullptr; }
  const VertexPath* GetVertexPath() const { return _vertexPath ? &*_vertexPath : nullptr; }

  // The path-changed notification: listeners run in subscription order, synchronously,
  // after each SetPath, and read the new path. Returns a key for Unsubscribe. Listeners
  // are not copied with the component; a listener that outlives it must check its handle
  // before unsubscribing.
  int Subscribe(std::function<void()> listener) { return _pathChanged.Add(std::move(listener)); }
  void Unsubscribe(int key) { _pathChanged.Remove(key); }

  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;

 private:
  std::vector<Vector3> _points;
  float _globalNormalsAngle = 0.0f;
  std::optional<BezierPath> _path;
  std::optional<VertexPath> _vertexPath;
  Event<> _pathChanged;
};

}  // namespace engine
