#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the desktop game's content is when --content names none (the web build's programs
// have theirs at a fixed place). The executable that a build
// made, where the build made it, reads the checkout's content/ (what a developer edits);
// any other copy of it (an install, a package, a copy moved anywhere) looks beside itself,
// in ../share/stretcher-run/content, and then in stretcher-run/content of each folder of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share), and never in the checkout.
struct ContentFolder {
  // The first of Candidates() that holds a folder; the first candidate when none does, so
  // that the error names where the content was looked for.
  static std::filesystem::path Default();
  // The folders looked in, in order.
  static std::vector<std::filesystem::path> Candidates();
};
