#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The persistent store: named values (32-bit integers, numbers, strings) kept in one JSON
// object in a file under the user's data folder, and in memory for the life of the store.
// It keeps what it does not know: a key of any other value (a newer version's flag, list or
// object, an integer past 32 bits) is read, kept and written back as it was, so an older
// build never loses a newer one's preferences. Reading a key as a type it does not hold (a
// string as an integer) is one error line for that key and the default; the value stays.
//
// The file is outside input. A missing file is an empty store. A file that cannot be read
// or parsed reads as empty, with one line on the error log, and is left as it is until the
// next write replaces it; a key written twice is read from its last value, with one error
// line. Only a regular file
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
  // Any JSON number reads as a float (an integer too).
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();  // clears every key and writes the empty store
  const std::filesystem::path& Path() const { return _path; }  // empty when memory only

 private:
  // A stored value: one the game reads, or any other JSON value kept as its text.
  struct Value {
    enum class Kind { Int, Number, String, Other } kind = Kind::Int;
    int32_t integer = 0;
    double number = 0.0;
    std::string text;  // the string, or the other value's JSON
  };

  void Load();
  void Save() const;
  void Set(std::string_view key, Value value);
  // The value under `key` when it is of a kind `wanted` accepts; otherwise null, and one
  // error line (the first time for that key) when the key holds something else.
  const Value* Typed(std::string_view key, const char* type, bool (*wanted)(const Value&)) const;

  std::filesystem::path _path;
  std::map<std::string, Value, std::less<>> _values;
  mutable std::map<std::string, bool, std::less<>> _warned;  // keys read as the wrong type
  bool _leftAlone = false;  // the path holds something that is not ours to replace
};

}  // namespace engine
