#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FileReplace.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string ErrnoText(int error) { return std::strerror(error); }

// nlohmann's messages start with "[json.exception.parse_error.101] "; the reader of the log
// wants only what follows.
std::string WithoutJsonPrefix(const char* what) {
  std::string text = what;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  return text;
}

// contentIsBad: the file could be read but holds no usable store, so the next save will
// replace it; say so, since it is the player's data.
void LoadError(const fs::path& file, const std::string& problem, bool contentIsBad) {
  Log::Error("preferences file " + Quoted(file) + ": " + problem +
             "; starting with no stored values" +
             (contentIsBad ? " (the file is replaced at the next save)" : ""));
}

void SaveError(const fs::path& file, const std::string& problem) {
  Log::Error("preferences file " + Quoted(file) + ": cannot save: " + problem +
             "; the values are kept for this session only");
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

enum class Read { kDone, kFailed, kNotOurs };

// Reads the whole file into text, when it is a regular file of at most `limit` bytes.
// Opened without blocking and checked once open, so that a named pipe or a device in the
// file's place can neither hang the game nor feed it without end.
Read ReadAll(const fs::path& file, size_t limit, std::string& text, std::string& problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open it (" + ErrnoText(errno) + ")";
    return Read::kFailed;
  }
  struct stat info {};
  Read result = Read::kDone;
  if (::fstat(fd, &info) != 0) {
    problem = "cannot inspect it (" + ErrnoText(errno) + ")";
    result = Read::kFailed;
  } else if (!S_ISREG(info.st_mode)) {
    problem = std::string("is ") + KindOf(info.st_mode) + ", not a preferences file";
    result = Read::kNotOurs;
  } else if (static_cast<uint64_t>(info.st_size) > limit) {
    problem = "is " + std::to_string(info.st_size) + " bytes, far more than a preferences file holds";
    result = Read::kNotOurs;
  }
  char buffer[4096];
  while (result == Read::kDone) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot read it (" + ErrnoText(errno) + ")";
      result = Read::kFailed;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {  // it grew while being read
      problem = "grew past " + std::to_string(limit) + " bytes while being read";
      result = Read::kNotOurs;
    }
  }
  ::close(fd);
  return result;
}

// A page's files live in memory: the page copies the preference folder into the
// browser's storage when told that a file in it changed (web/storage.js). Under node, and
// natively, there is nothing to tell.
void FileWritten() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (typeof Module['persistStorage'] === 'function') Module['persistStorage']();
  });
#endif
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : _path(std::move(file)) {
  // What killed writes left goes at start-up, not at the next save, which may never come.
  RemoveStaleTemporaries(_path);
  Load();
}

std::filesystem::path PrefStore::DefaultPath() {
  fs::path base;
  // The XDG base directory rules say a relative value is to be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] != '\0' && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
      const passwd* entry = ::getpwuid(::getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    base = fs::path(home && home[0] != '\0' ? home : ".") / ".local" / "share";
  }
  return base / "stretcher-run" / "prefs.json";
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto found = _values.find(key);
  return found != _values.end() ? found->second : defaultValue;
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
  const auto found = _values.find(key);
  if (found != _values.end()) {
    found->second = value;
  } else {
    _values.emplace(std::string(key), value);
  }
  Save();
}

bool PrefStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PrefStore::DeleteAll() {
  _values.clear();
  Save();
}

void PrefStore::Load() {
  std::error_code error;
  // A link is read through, but never written: replacing it would put a regular file in
  // its place, and writing through it could reach any file the link names.
  if (fs::is_symlink(fs::symlink_status(_path, error))) {
    _leftAlone = true;
    const fs::path target = fs::read_symlink(_path, error);
    Log::Error("preferences file " + Quoted(_path) + ": is a symbolic link (to " + Quoted(target) +
               "); its values are read, but what this session stores is kept in memory only "
               "(the link is left as it is)");
  }
  const fs::file_status status = fs::status(_path, error);
  if (status.type() == fs::file_type::not_found) return;  // first launch: nothing stored yet
  if (error) {
    LoadError(_path, "cannot inspect it (" + error.message() + ")", false);
    return;
  }

  std::string text;
  std::string problem;
  switch (ReadAll(_path, kMaxFileSize, text, problem)) {
    case Read::kDone: break;
    case Read::kFailed: LoadError(_path, problem, false); return;
    case Read::kNotOurs:
      _leftAlone = true;
      Log::Error("preferences file " + Quoted(_path) + ": " + problem +
                 "; starting with no stored values, kept for this session only (the file is "
                 "left as it is)");
      return;
  }
  if (text.empty()) {
    LoadError(_path, "is empty, expected a JSON object of integers", true);
    return;
  }

  // The last of a key written twice is what nlohmann keeps; say so, as content does.
  std::vector<std::string> twice;
  std::set<std::string> seen;
  const nlohmann::json::parser_callback_t note = [&](int depth, nlohmann::json::parse_event_t event,
                                                     nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!seen.insert(key).second) twice.push_back(key);
    }
    return true;
  };
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text, note);
  } catch (const nlohmann::json::exception& e) {
    LoadError(_path, "is not valid JSON (" + WithoutJsonPrefix(e.what()) + ")", true);
    return;
  }
  if (!document.is_object()) {
    LoadError(_path, std::string("holds a JSON ") + document.type_name() +
                         ", expected an object of integers",
              true);
    return;
  }

  for (const std::string& key : twice) {
    Log::Error("preferences file " + Quoted(_path) + ": key \"" + key +
               "\" is written more than once; its last value is read");
  }

  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  for (const auto& [key, value] : document.items()) {
    // Only JSON integers count: 3.0 or "3" would have been written by something else.
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = value.get<uint64_t>() <= static_cast<uint64_t>(kMax);
    } else if (value.is_number_integer()) {
      const int64_t number = value.get<int64_t>();
      fits = number >= kMin && number <= kMax;
    }
    if (fits) {
      _values.emplace(key, value.get<int32_t>());
      continue;
    }
    std::string shown = value.dump();
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    const char* why = value.is_number_integer() ? "is outside the 32-bit range"
                                                : "is not a 32-bit integer";
    Log::Error("preferences file " + Quoted(_path) + ": key \"" + key + "\": value " + shown +
               " " + why + "; the key is ignored");
  }
}

void PrefStore::Save() const {
  if (_path.empty() || _leftAlone) return;

  std::string text;
  try {
    const nlohmann::json document(_values);
    text = document.dump(2) + "\n";
  } catch (const nlohmann::json::exception& e) {
    // Only a key that is not valid UTF-8 gets here.
    SaveError(_path, WithoutJsonPrefix(e.what()));
    return;
  }
  std::string problem;
  if (!ReplaceFile(_path, text, problem)) {
    SaveError(_path, problem);
    return;
  }
  FileWritten();
}

}  // namespace engine
