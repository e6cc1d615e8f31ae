#pragma once

#include <filesystem>
#include <optional>

#include "app/AppOptions.h"
#include "app/GameContent.h"

namespace engine {
class Scene;
}
class ReplayRecorder;
struct Replay;

// The replays of a command's runs (play, autoplay): one a level, recorded from the scene's
// first load on. With --record FILE each is written to FILE with "-<level>" before its
// extension (a level played twice keeps its later run). A level the bot gives up on, and the
// run under way when the game meets an internal error, are written as evidence, named on
// stderr: beside the --prefs file when one is given, else in the replays folder beside the
// player's preferences, which keeps the newest kKeptEvidence.
class RunRecording {
 public:
  static constexpr int kKeptEvidence = 20;

  // Attach before the scene's first load.
  RunRecording(engine::Scene& scene, const GameContent& content, const AppOptions& options);
  ~RunRecording();
  RunRecording(const RunRecording&) = delete;
  RunRecording& operator=(const RunRecording&) = delete;

  // The level under way ends as a timeout: its replay is evidence.
  void MarkTimeout();
  // The command stops: the level under way ends here (and is written with --record). Again
  // is nothing; the destructor does it too.
  void Finish();
  // Whether a --record file could not be written (the command then exits 2).
  bool WriteFailed() const { return _writeFailed; }

  // Where --record FILE puts a level's replay.
  static std::filesystem::path RecordPath(const std::filesystem::path& file, int level);

 private:
  void Recorded(const Replay& replay);
  void WriteEvidence(const Replay& replay, const char* reason);

  ReplayRecorder& _recorder;
  std::optional<std::filesystem::path> _recordFile;
  std::optional<std::filesystem::path> _prefsFile;
  bool _writeFailed = false;
};
