#pragma once

#include <string>

// Who the game is, for --version and the about panel.
struct BuildInfo {
  static constexpr const char* kName = "Stretcher Run";
  static constexpr const char* kIdentifier = "dev.stretcher_run.game";
  static const char* Version();  // "0.1.0", the project's version
  static const char* Commit();   // the checkout's commit when built, "unknown" outside git
  // "stretcher-run 0.1.0 (commit 1a2b3c4)".
  static std::string VersionLine();
};
