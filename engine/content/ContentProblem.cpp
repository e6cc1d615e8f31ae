/*
 * Formats one problem as a line of text and sorts a list by place; a problem without a line (0)
 * prints only its file and sorts ahead of the placed ones in that file.
 */
#include "engine/content/ContentProblem.h"

#include <algorithm>
#include <tuple>

namespace engine {

std::string ContentProblem::ToString() const {
  std::string text = file;
  if (line > 0) text += ":" + std::to_string(line) + ":" + std::to_string(column);
  text += ": ";
  if (!path.empty()) text += path + ": ";
  text += message;
  return text;
}

void SortByPlace(ContentProblems& problems) {
  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}

}  // namespace engine
