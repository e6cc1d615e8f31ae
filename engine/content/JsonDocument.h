#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentProblem.h"

namespace engine {

// Content is read with its keys in the authored order.
using Json = nlohmann::ordered_json;

// One parsed content file that remembers where each value stands in its text, so that a
// problem found later can name the line and column.
//
// Places cost 8 bytes a value: its start in the text and the size of its subtree, in the
// order the values are written. A JSON pointer is only ever built for a message, and
// walked through the tree then. The text itself is not kept.
class JsonDocument {
 public:
  // Values nested deeper than this (objects and arrays inside each other) are refused:
  // every reader of content walks it recursively.
  static constexpr int kMaxDepth = 100;
  // A larger text is refused; places are 32-bit offsets.
  static constexpr size_t kMaxTextSize = size_t{1} << 30;

  // Parses `text`. A syntax error, a key written twice in one object, nesting past
  // kMaxDepth or a lack of memory appends a problem (file `displayName`) and gives no
  // document. Never throws.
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
  explicit JsonDocument(std::string displayName) : _displayName(std::move(displayName)) {}

  std::string _displayName;
  Json _root;
  // Per value, in the order of the text (a container before what it holds): where it
  // starts (for a member, its key), and how many values its subtree holds, itself included.
  std::vector<uint32_t> _starts;
  std::vector<uint32_t> _sizes;
  std::vector<size_t> _lineStarts;  // byte offset of each line's first byte
};

}  // namespace engine
