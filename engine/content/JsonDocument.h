#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentProblem.h"

namespace engine {

// Content is read with its keys in the authored order.
using Json = nlohmann::ordered_json;

// One parsed content file that remembers where each value stands in its text, so that a
// problem found later can name the line and column.
class JsonDocument {
 public:
  // Parses `text`. A syntax error or a key written twice in one object appends a problem
  // (file `displayName`) and gives no document. Never throws.
  static std::unique_ptr<JsonDocument> Parse(std::string text, std::string displayName,
                                             ContentProblems& problems);

  const Json& Root() const { return _root; }
  const std::string& DisplayName() const { return _displayName; }

  // Line and column (1-based) of the value at a JSON pointer ("/objects/0/name"); for an
  // object member, of its key. A pointer that names nothing gives the place of the
  // deepest value on its way that exists.
  std::pair<int, int> Locate(std::string_view pointer) const;
  std::pair<int, int> LineColumn(size_t offset) const;

  // A problem in this file at `pointer`.
  ContentProblem Problem(std::string_view pointer, std::string path, std::string message) const;

  // `base` extended by one key or index, escaped as JSON pointers need.
  static std::string Child(std::string_view base, std::string_view key);
  static std::string Child(std::string_view base, size_t index);

 private:
  friend class JsonPositionHandler;
  JsonDocument(std::string text, std::string displayName);

  std::string _text;
  std::string _displayName;
  Json _root;
  std::unordered_map<std::string, size_t> _offsets;  // pointer -> byte offset of its start
  std::vector<size_t> _lineStarts;                   // byte offset of each line's first byte
};

}  // namespace engine
