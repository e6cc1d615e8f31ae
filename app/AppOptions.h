#pragma once

#include <filesystem>
#include <optional>

// What the command line chose; every command reads what it needs.
struct AppOptions {
  std::filesystem::path contentDir;               // --content, default: the checkout's content/
  std::optional<std::filesystem::path> prefsFile;  // --prefs, default: the user's data folder
  double seconds = 60.0;                           // autoplay: game time to run at most
  // The longest autoplay run, in seconds of game time (about 11.5 days: a soak, not a game).
  static constexpr double kMaxSeconds = 1e6;
  int level = 0;                                   // dump-level / preview: the level index
};

// Exit statuses of every command.
enum ExitStatus : int { kExitDone = 0, kExitProblems = 1, kExitUsage = 2 };
