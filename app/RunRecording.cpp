/*
 * Turns the runs that the scene's recorder hands over into files on disk. The constructor ties two
 * callbacks to this object: one takes each recorded replay to Recorded, the other ends the run as
 * an error when the internal-error handler fires. Recorded picks the files from how the run ended,
 * and WriteFile puts them on disk. The stamp that ends an evidence file's name is what Prune later
 * sorts by, so the two formats must change together.
 */
#include "app/RunRecording.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/FileReplace.h"
#include "engine/core/InternalError.h"
#include "engine/prefs/PrefStore.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"

namespace {

// Through the checked replacement: a failed write leaves no truncated replay, and says why.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::string problem;
  if (engine::ReplaceFile(path, bytes, problem)) return true;
  std::fprintf(stderr, "stretcher-run: cannot save %s: %s\n", path.string().c_str(), problem.c_str());
  return false;
}

// "20250103-081500-123": sorts as the time does.
std::string Stamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025 and 01. The zero
  // padding keeps the text at 19 characters, which StampOf counts on.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
  return text;
}

// The time an evidence file's name ends with (its Stamp), which orders the files by age
// whatever their reason and level.
std::string StampOf(const std::filesystem::path& file) {
  constexpr size_t kStampLength = sizeof "20250103-081500-123" - 1;
  const std::string stem = file.stem().string();
  // A shorter stem is returned whole, since the subtraction would wrap around below zero.
  return stem.size() < kStampLength ? stem : stem.substr(stem.size() - kStampLength);
}

// Keeps the newest `kept` evidence files of the folder.
void Prune(const std::filesystem::path& folder, int kept) {
  // A folder that cannot be opened gives an empty iteration, so nothing is removed.
  std::error_code error;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.rfind("stretcher-run-", 0) == 0 && entry.path().extension() == ".replay") {
      found.push_back(entry.path());
    }
  }
  // Newest first. Whole names would sort "error" before "timeout" whatever their age; they only
  // settle equal stamps.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const std::string stampA = StampOf(a), stampB = StampOf(b);
    return stampA != stampB ? stampA > stampB : a.filename() > b.filename();
  });
  // With 20 kept and 23 found, indices 20 to 22 go; with 20 or fewer the loop does not run. A
  // failed removal is passed over.
  for (size_t i = static_cast<size_t>(kept); i < found.size(); ++i) std::filesystem::remove(found[i], error);
}

}  // namespace

RunRecording::RunRecording(engine::Scene& scene, const GameContent& content, const AppOptions& options)
    : _recorder(ReplayRecorder::Attach(scene, content.Hash())), _recordFile(options.recordFile), _prefsFile(options.prefsFile) {
  _recorder.onRecorded = [this](const Replay& replay) { Recorded(replay); };
  engine::InternalError::SetHandler([this](std::string_view) { _recorder.Finish(Replay::End::Error); });
}

RunRecording::~RunRecording() {
  // A command stopped early (a signal, a failed write of its sound) keeps the level under way.
  Finish();
  // Detached only after Finish, which still needs onRecorded to get the last run written. Both
  // callbacks hold `this`, so neither may outlive the object.
  engine::InternalError::SetHandler(nullptr);
  _recorder.onRecorded = nullptr;
}

void RunRecording::MarkTimeout() { _recorder.MarkTimeout(); }

void RunRecording::Finish() { _recorder.Finish(Replay::End::Stop); }

// "runs/best.replay" at level 3 becomes "runs/best-3.replay"; a name without an extension just
// gains the "-3".
std::filesystem::path RunRecording::RecordPath(const std::filesystem::path& file, int level) {
  std::filesystem::path named = file;
  named.replace_filename(file.stem().string() + "-" + std::to_string(level) + file.extension().string());
  return named;
}

void RunRecording::Recorded(const Replay& replay) {
  if (_recordFile) {
    const std::filesystem::path path = RecordPath(*_recordFile, replay.level);
    if (WriteFile(path, replay.Encode())) {
      std::fprintf(stderr, "stretcher-run: recorded level %d in %s\n", replay.level, path.string().c_str());
    } else {
      // Stays set for the rest of the command, even if later levels are written. A failed evidence
      // file does not set it.
      _writeFailed = true;
    }
  }
  if (replay.end == Replay::End::Timeout) WriteEvidence(replay, "timeout");
  if (replay.end == Replay::End::Error) WriteEvidence(replay, "error");
}

void RunRecording::WriteEvidence(const Replay& replay, const char* reason) {
#ifdef __EMSCRIPTEN__
  // A page's folders are the browser's storage, where nobody would find the file.
  (void)replay;
  (void)reason;
#else
  const std::filesystem::path folder =
      _prefsFile ? _prefsFile->parent_path() : engine::PrefStore::DefaultPath().parent_path() / "replays";
  const std::filesystem::path path = folder / ("stretcher-run-" + std::string(reason) + "-level" +
                                               std::to_string(replay.level) + "-" + Stamp() + ".replay");
  if (!WriteFile(path, replay.Encode())) return;
  // Pruned only after a successful write, so a failure costs no older evidence. The folder of a
  // --prefs file is left alone.
  if (!_prefsFile) Prune(folder, kKeptEvidence);
  std::fprintf(stderr, "stretcher-run: the replay of that run of level %d is %s (stretcher-run replay %s plays it)\n",
               replay.level, path.string().c_str(), path.string().c_str());
#endif
}
