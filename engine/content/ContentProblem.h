#pragma once

#include <string>
#include <vector>

namespace engine {

// One fault found in authored content, with where to look: the file as the user named it,
// the line and column (1-based, 0 when the parser gives none), the readable path of the
// object and field ("Level.LevelController.levelList[3].map.seed"), and what is wrong.
struct ContentProblem {
  std::string file;
  int line = 0;
  int column = 0;
  std::string path;
  std::string message;

  // "content/levels.json:12:7: Level.LevelController.levelList[3]: what is wrong"
  std::string ToString() const;
};

using ContentProblems = std::vector<ContentProblem>;

// The most problems one load lists: past it no more are looked for (a broken file may hold
// millions, each costing the time to place it), and the list says it stopped.
constexpr size_t kMaxProblems = 200;
inline bool ProblemsFull(const ContentProblems& problems) { return problems.size() >= kMaxProblems; }

// Orders problems by file, line and column, so that a list reads from the top of each file
// down; problems at one place keep their order.
void SortByPlace(ContentProblems& problems);

}  // namespace engine
