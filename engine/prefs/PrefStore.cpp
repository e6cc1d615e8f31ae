#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"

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

// Reads the whole file into text; false with a reason when it cannot.
bool ReadAll(const fs::path& file, std::string& text, std::string& problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open it (" + ErrnoText(errno) + ")";
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot read it (" + ErrnoText(errno) + ")";
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// A name in the target's folder that no other store, process or earlier crash uses.
fs::path TemporaryPathFor(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  return file.parent_path() / ("." + file.filename().string() + ".tmp-" +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// Writes text to file through a temporary file and a rename; false with a reason when any
// step fails, in which case the temporary file is gone and the target untouched.
bool ReplaceAtomically(const fs::path& file, const std::string& text, std::string& problem) {
  const fs::path folder = file.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
      problem = "cannot create the folder " + Quoted(folder) + " (" + error.message() + ")";
      return false;
    }
  }

  const fs::path temporary = TemporaryPathFor(file);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    problem = "cannot create " + Quoted(temporary) + " (" + ErrnoText(error) + ")";
    return false;
  }
  // The data must be on disk before the rename makes it the file, or a power cut could
  // leave a renamed but empty file.
  std::string failure;
  const auto fail = [&](const char* step, const char* rest) {
    const int error = errno;  // before building the text can touch it
    failure = step + Quoted(temporary) + rest + " (" + ErrnoText(error) + ")";
  };
  if (!WriteAll(fd, text)) {
    fail("cannot write ", "");
  } else if (::fsync(fd) != 0) {
    fail("cannot flush ", "");
  }
  if (::close(fd) != 0 && failure.empty()) fail("cannot close ", "");
  if (failure.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
    fail("cannot rename ", " over the file");
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    problem = failure;
    return false;
  }

  // Make the rename itself durable; the new content is already safe if this fails.
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : _path(std::move(file)) { Load(); }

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
  const fs::file_status status = fs::status(_path, error);
  if (status.type() == fs::file_type::not_found) return;  // first launch: nothing stored yet
  if (error) {
    LoadError(_path, "cannot inspect it (" + error.message() + ")", false);
    return;
  }
  if (status.type() == fs::file_type::directory) {
    LoadError(_path, "is a folder, not a file", false);
    return;
  }

  std::string text;
  std::string problem;
  if (!ReadAll(_path, text, problem)) {
    LoadError(_path, problem, false);
    return;
  }
  if (text.empty()) {
    LoadError(_path, "is empty, expected a JSON object of integers", true);
    return;
  }

  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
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
  if (_path.empty()) return;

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
  if (!ReplaceAtomically(_path, text, problem)) SaveError(_path, problem);
}

}  // namespace engine
