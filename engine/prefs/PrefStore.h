#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The persistent integer store: named 32-bit integers kept in one JSON object in a file
// under the user's data folder, and in memory for the life of the store.
//
// The file is outside input. A missing file is an empty store. A file that cannot be read
// or parsed reads as empty, with one line on the error log, and is left as it is until the
// next write replaces it; a key whose value is not a 32-bit integer is skipped, and a key
// written twice is read from its last value, with one error line each. Only a regular file
// of at most kMaxFileSize bytes is read: anything else in its place (a folder, a named
// pipe, a device, a huge file) is one error line and a fresh start kept in memory only, and
// the odd file is never written over. A symbolic link is read through but never written
// (one error line; the session's values stay in memory). Every write replaces the whole
// file atomically (engine/core/FileReplace: a temporary file in the same folder, flushed to
// disk, renamed over the target, with the old file's permissions), so a crash mid-write
// leaves either the old or the new content; the temporary files such a crash leaves are
// removed when the next store of the file opens. A failed write logs one error line and
// keeps the value in memory; nothing here throws.
class PrefStore {
 public:
  // A store holds a few integers; a file far larger is not one.
  static constexpr size_t kMaxFileSize = size_t{1} << 20;

  PrefStore();  // memory only, never touches a file
  explicit PrefStore(std::filesystem::path file);  // reads the file now

  // $XDG_DATA_HOME (when set to an absolute path), else ~/.local/share, followed by
  // stretcher-run/prefs.json.
  static std::filesystem::path DefaultPath();

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  void SetInt(std::string_view key, int32_t value);  // writes the file at once
  bool HasKey(std::string_view key) const;
  void DeleteAll();  // clears every key and writes the empty store
  const std::filesystem::path& Path() const { return _path; }  // empty when memory only

 private:
  void Load();
  void Save() const;

  std::filesystem::path _path;
  std::map<std::string, int32_t, std::less<>> _values;
  bool _leftAlone = false;  // the path holds something that is not ours to replace
};

}  // namespace engine
