#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentOrigins.h"
#include "engine/content/ContentProblem.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Component;

// Tells which authored component wrote each error-log line while components woke (Awake,
// OnEnable), so that what a component refuses when it wakes is reported at its place in
// content rather than only as a line. ContentBuilder puts a WakeMarker just before and just
// after every component it makes in a scene that carries a report; a line written between
// a component's two markers is its own. For the content check's scratch scene: a scene
// that is played has none, and no markers.
class WakeReport final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Services;
  struct Line {
    std::string text;
    const Component* component = nullptr;  // the authored component; null when none woke
  };

  // The number markers carry for `component`.
  int32_t Register(const Component& component);

  // Marks count while `log` is watched; Collect gives its error lines since Watch, each
  // with the component that wrote it, and stops watching.
  void Watch(const LogCapture& log);
  std::vector<Line> Collect();

  // From the markers.
  void Mark(int32_t origin, bool after);

  // The problem a line with a component is: at the component's place in content, or at
  // its field when the line names one ("field \"size\""), read "when it wakes: <line>".
  static ContentProblem ProblemFor(const Line& line, const ContentOrigins& origins);

 private:
  struct Marked {
    int32_t origin;
    bool after;
    size_t lines;  // error lines written by then
  };

  std::vector<Ref<Component>> _components;
  const LogCapture* _log = nullptr;
  size_t _first = 0;
  std::vector<Marked> _marks;
};

}  // namespace engine
