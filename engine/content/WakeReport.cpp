/*
 * Finds which component wrote an error line by noting how many lines the log held at each mark.
 * Register hands out numbers, Watch sets the starting point, markers call Mark as components wake,
 * and Collect pairs the marks into spans and ends the watch. ProblemFor then places an owned line
 * in the content.
 */
#include "engine/content/WakeReport.h"

#include <cassert>
#include <utility>

#include "engine/scene/Component.h"

namespace engine {

int32_t WakeReport::Register(const Component& component) {
  _components.emplace_back(const_cast<Component*>(&component));
  return static_cast<int32_t>(_components.size() - 1);
}

void WakeReport::Watch(const LogCapture& log) {
  _log = &log;
  _first = log.ErrorLines().size();
  _marks.clear();
}

void WakeReport::Mark(int32_t origin, bool after) {
  // Outside Watch and Collect there is no log to measure, so the mark is dropped.
  if (!_log) return;
  _marks.push_back({origin, after, _log->ErrorLines().size()});
}

std::vector<WakeReport::Line> WakeReport::Collect() {
  assert(_log && "Collect follows Watch");
  const std::vector<std::string>& lines = _log->ErrorLines();
  std::vector<int32_t> owner(lines.size() - _first, -1);
  // A component may wake others inside its own wake (a copy made in Awake): the inner
  // pair closes first and keeps its lines; the outer one takes what is left in its span.
  std::vector<std::pair<int32_t, size_t>> open;
  for (const Marked& mark : _marks) {
    if (!mark.after) {
      open.emplace_back(mark.origin, mark.lines);
      continue;
    }
    while (!open.empty() && open.back().first != mark.origin) open.pop_back();
    // An "after" mark whose "before" is not open has no span to close.
    if (open.empty()) continue;
    for (size_t i = open.back().second; i < mark.lines; ++i) {
      if (owner[i - _first] < 0) owner[i - _first] = mark.origin;
    }
    open.pop_back();
  }
  std::vector<Line> out;
  for (size_t i = _first; i < lines.size(); ++i) {
    const int32_t o = owner[i - _first];
    const Component* component = nullptr;
    if (o >= 0 && static_cast<size_t>(o) < _components.size()) component = _components[o].Get();
    out.push_back({lines[i], component});
  }
  _log = nullptr;
  _marks.clear();
  return out;
}

ContentProblem WakeReport::ProblemFor(const Line& line, const ContentOrigins& origins) {
  assert(line.component && "only a line a component wrote has a place");
  std::string field;
  const std::string_view named = "field \"";
  // A line holding field "size" gives "/size"; without a closed, non-empty name the field stays
  // empty.
  if (const size_t at = line.text.find(named); at != std::string::npos) {
    const size_t start = at + named.size();
    const size_t end = line.text.find('"', start);
    if (end != std::string::npos && end > start) field = "/" + line.text.substr(start, end - start);
  }
  return origins.ProblemAt(*line.component, field, "when it wakes: " + line.text);
}

}  // namespace engine
