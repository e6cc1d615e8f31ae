#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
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

const PrefStore::Value* PrefStore::Typed(std::string_view key, const char* type,
                                         bool (*wanted)(const Value&)) const {
  const auto found = _values.find(key);
  if (found == _values.end()) return nullptr;
  if (wanted(found->second)) return &found->second;
  if (_warned.emplace(std::string(key), true).second) {
    const Value& v = found->second;
    std::string shown = v.kind == Value::Kind::Int      ? std::to_string(v.integer)
                        : v.kind == Value::Kind::Number ? nlohmann::json(v.number).dump()
                        : v.kind == Value::Kind::String ? nlohmann::json(v.text).dump()
                                                        : v.text;
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    Log::Error("preferences file " + Quoted(_path) + ": key \"" + std::string(key) + "\": value " + shown +
               " is not " + type + "; the default is used and the value kept");
  }
  return nullptr;
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Value* v = Typed(key, "a 32-bit integer", [](const Value& x) { return x.kind == Value::Kind::Int; });
  return v ? v->integer : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Typed(key, "a number", [](const Value& x) {
    return x.kind == Value::Kind::Int || (x.kind == Value::Kind::Number && std::isfinite(static_cast<float>(x.number)));
  });
  if (!v) return defaultValue;
  return v->kind == Value::Kind::Int ? static_cast<float>(v->integer) : static_cast<float>(v->number);
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = Typed(key, "a string", [](const Value& x) { return x.kind == Value::Kind::String; });
  return v ? v->text : std::string(defaultValue);
}

void PrefStore::Set(std::string_view key, Value value) {
  _warned.erase(std::string(key));
  const auto found = _values.find(key);
  if (found != _values.end()) {
    found->second = std::move(value);
  } else {
    _values.emplace(std::string(key), std::move(value));
  }
  Save();
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
  Value v;
  v.integer = value;
  Set(key, std::move(v));
}

void PrefStore::SetFloat(std::string_view key, float value) {
  Value v;
  v.kind = Value::Kind::Number;
  // Kept as the shortest decimal that reads back as this float, so the file says 0.8 and
  // not 0.800000011920929.
  v.number = 0.0;
  if (std::isfinite(value)) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
      if (std::strtof(text, nullptr) == value) break;
    }
    v.number = std::strtod(text, nullptr);
  }
  Set(key, std::move(v));
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  Value v;
  v.kind = Value::Kind::String;
  v.text = std::string(value);
  Set(key, std::move(v));
}

bool PrefStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void PrefStore::DeleteAll() {
  _values.clear();
  _warned.clear();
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
    // A JSON integer that fits is what the game reads as one; 3.0 or "3" is kept as written.
    Value v;
    if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(kMax)) {
      v.integer = value.get<int32_t>();
    } else if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() >= kMin &&
               value.get<int64_t>() <= kMax) {
      v.integer = value.get<int32_t>();
    } else if (value.is_number_float()) {
      v.kind = Value::Kind::Number;
      v.number = value.get<double>();
    } else if (value.is_string()) {
      v.kind = Value::Kind::String;
      v.text = value.get<std::string>();
    } else {
      v.kind = Value::Kind::Other;  // kept as it was: a newer version's, or another tool's
      v.text = value.dump();
    }
    _values.emplace(key, std::move(v));
  }
}

void PrefStore::Save() const {
  if (_path.empty() || _leftAlone) return;

  std::string text;
  try {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, v] : _values) {
      switch (v.kind) {
        case Value::Kind::Int: document[key] = v.integer; break;
        case Value::Kind::Number: document[key] = v.number; break;
        case Value::Kind::String: document[key] = v.text; break;
        case Value::Kind::Other: document[key] = nlohmann::json::parse(v.text); break;
      }
    }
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
