#include "engine/content/JsonDocument.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <new>
#include <unordered_set>

#include "engine/content/ValueReader.h"

namespace engine {
namespace {

// Walks the text for the parser and tells how far it has read, so that each parse event
// can be placed. The parser reads one character past a number before it reports it.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char* begin, size_t* consumed)
      : _at(at), _begin(begin), _consumed(consumed) {}
  reference operator*() const { return *_at; }
  CountingIterator& operator++() {
    ++_at;
    *_consumed = static_cast<size_t>(_at - _begin);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  // (a != b is rewritten to !(a == b))
  friend bool operator==(const CountingIterator& a, const CountingIterator& b) {
    return a._at == b._at;
  }

 private:
  const char* _at;
  const char* _begin;
  size_t* _consumed;
};

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

// Builds the document's values from the parser's events and notes where each one starts.
class JsonPositionHandler {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  JsonPositionHandler(JsonDocument& doc, const std::string& text, const size_t& consumed,
                      ContentProblems& problems)
      : _doc(doc), _text(text), _consumed(consumed), _problems(problems) {}

  bool null() { return Value(nullptr, LiteralStart(4)); }
  bool boolean(bool value) { return Value(value, LiteralStart(value ? 4 : 5)); }
  bool number_integer(number_integer_t value) { return Value(value, NumberStart()); }
  bool number_unsigned(number_unsigned_t value) { return Value(value, NumberStart()); }
  bool number_float(number_float_t value, const string_t&) { return Value(value, NumberStart()); }
  bool string(string_t& value) { return Value(std::move(value), StringStart()); }
  bool binary(binary_t&) { return false; }  // JSON text has no binary values

  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& name) {
    Frame& top = _stack.back();
    const size_t start = StringStart();
    if (HasKey(top, name)) {
      // Which of two values a reader would take is not obvious to the author: refuse both.
      _duplicate = true;
      if (!ProblemsFull(_problems)) {
        Report(start, "the key " + ValueReader::Quoted(name) + " is written twice in one object");
      }
    }
    top.key = std::move(name);
    top.keyStart = start;
    return true;
  }

  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    if (_stopped) return false;  // the handler stopped the parse and said why
    std::string what = ex.what();
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 5:
    // syntax error while parsing ..."; the place is given separately.
    if (size_t column = what.find(", column "); column != std::string::npos) {
      if (size_t colon = what.find(": ", column); colon != std::string::npos) {
        what = what.substr(colon + 2);
      }
    }
    // It quotes the token it read last, which may be a long run of the file.
    if (what.size() > 160) what = what.substr(0, 150) + "...";
    Report(position > 0 ? position - 1 : 0, "not valid JSON: " + what);
    return false;
  }

  bool HadDuplicate() const { return _duplicate; }

 private:
  // An open object or array.
  struct Frame {
    Json* value;
    uint32_t index;  // its place among the document's values
    std::string key;      // in an object: the member being read
    size_t keyStart = 0;  // and where its key starts
    // The keys so far, once an object has enough that looking through it would cost.
    std::unordered_set<std::string> keys;
  };
  static constexpr size_t kKeysToHash = 16;

  static bool HasKey(Frame& frame, const std::string& name) {
    auto& members = frame.value->get_ref<Json::object_t&>();
    if (members.size() < kKeysToHash) {
      return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
    }
    if (frame.keys.empty()) {
      for (const auto& member : members) frame.keys.insert(member.first);
    }
    return !frame.keys.insert(name).second;
  }

  void Report(size_t offset, std::string message) {
    ContentProblem problem;
    problem.file = _doc._displayName;
    std::tie(problem.line, problem.column) = _doc.LineColumn(offset);
    problem.message = std::move(message);
    _problems.push_back(std::move(problem));
  }

  // Notes the place of the value that starts at `start` (a member at its key), then puts
  // it into its container, or makes it the root.
  Json* Insert(Json value, size_t start) {
    if (_stack.empty()) {
      Place(start);
      _doc._root = std::move(value);
      return &_doc._root;
    }
    Frame& top = _stack.back();
    if (top.value->is_object()) {
      Place(top.keyStart);
      // Appended, not looked up: the keys are checked above, and ordered_json's own
      // insertion would look through every key, making a wide object cost its width squared.
      auto& members = top.value->get_ref<Json::object_t&>();
      members.Container::emplace_back(std::move(top.key), std::move(value));
      return &members.back().second;
    }
    Place(start);
    top.value->push_back(std::move(value));
    return &top.value->back();
  }

  void Place(size_t start) {
    _doc._starts.push_back(static_cast<uint32_t>(start));
    _doc._sizes.push_back(1);
  }

  bool Value(Json value, size_t start) {
    Insert(std::move(value), start);
    return true;
  }

  bool Open(Json empty) {
    // The bracket was the last character read.
    const size_t start = _consumed - 1;
    if (_stack.size() >= static_cast<size_t>(JsonDocument::kMaxDepth)) {
      Report(start, "values are nested deeper than " + std::to_string(JsonDocument::kMaxDepth) +
                        " levels here; content is never that deep");
      _stopped = true;
      return false;
    }
    const auto index = static_cast<uint32_t>(_doc._starts.size());
    // The parent gains no member while this one is open, so the pointer stays valid.
    Json* slot = Insert(std::move(empty), start);
    _stack.push_back({slot, index, {}, 0, {}});
    return true;
  }

  bool Close() {
    const uint32_t index = _stack.back().index;
    _doc._sizes[index] = static_cast<uint32_t>(_doc._starts.size()) - index;
    _stack.pop_back();
    return true;
  }

  size_t LiteralStart(size_t length) const { return _consumed - length; }

  size_t NumberStart() const {
    size_t end = std::min(_consumed, _text.size());
    while (end > 0 && !IsNumberChar(_text[end - 1])) --end;
    size_t start = end;
    while (start > 0 && IsNumberChar(_text[start - 1])) --start;
    return start;
  }

  // The opening quote of the string that ends just before the read position: inside a
  // string every quote follows an odd number of backslashes, the opening one none.
  size_t StringStart() const {
    assert(_consumed >= 2 && "a string token is at least two quotes long");
    size_t at = _consumed - 2;
    while (at > 0) {
      if (_text[at] == '"') {
        size_t slashes = 0;
        while (at > slashes && _text[at - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) return at;
      }
      --at;
    }
    return at;
  }

  JsonDocument& _doc;
  const std::string& _text;
  const size_t& _consumed;
  ContentProblems& _problems;
  std::vector<Frame> _stack;
  bool _duplicate = false;
  bool _stopped = false;
};

std::unique_ptr<JsonDocument> JsonDocument::Parse(std::string text, std::string displayName,
                                                  ContentProblems& problems) {
  if (text.size() > kMaxTextSize) {
    problems.push_back({std::move(displayName), 0, 0, "",
                        "the file is " + std::to_string(text.size()) + " bytes, more than " +
                            std::to_string(kMaxTextSize) + " can be read"});
    return nullptr;
  }
  std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(displayName)));
  try {
    doc->_lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') doc->_lineStarts.push_back(i + 1);
    }
    size_t consumed = 0;
    JsonPositionHandler handler(*doc, text, consumed, problems);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool ok = Json::sax_parse(CountingIterator(begin, begin, &consumed),
                                    CountingIterator(end, begin, &consumed), &handler);
    if (!ok || handler.HadDuplicate()) return nullptr;
  } catch (const std::bad_alloc&) {
    problems.push_back({doc->_displayName, 0, 0, "",
                        "out of memory while reading it (" + std::to_string(text.size()) +
                            " bytes of text)"});
    return nullptr;
  } catch (const std::exception& e) {
    // The handler reports syntax errors itself; this is only a last guard.
    problems.push_back({doc->_displayName, 0, 0, "", std::string("not valid JSON: ") + e.what()});
    return nullptr;
  }
  doc->_starts.shrink_to_fit();
  doc->_sizes.shrink_to_fit();
  return doc;
}

std::pair<int, int> JsonDocument::LineColumn(size_t offset) const {
  auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
  const size_t line = static_cast<size_t>(after - _lineStarts.begin());  // 1-based
  const size_t column = offset - _lineStarts[line - 1] + 1;
  return {static_cast<int>(line), static_cast<int>(column)};
}

std::pair<int, int> JsonDocument::Locate(std::string_view pointer) const {
  if (_starts.empty()) return {1, 1};
  // Down the tree from the root, token by token, keeping the place of the deepest value
  // found: a container's members follow it, each taking its subtree's size.
  const Json* node = &_root;
  size_t index = 0;
  size_t at = 0;
  while (at < pointer.size()) {
    const size_t next = std::min(pointer.find('/', at + 1), pointer.size());
    std::string token(pointer.substr(at + 1, next - at - 1));
    at = next;
    for (size_t tilde = token.find('~'); tilde != std::string::npos; tilde = token.find('~', tilde + 1)) {
      if (tilde + 1 < token.size()) token.replace(tilde, 2, token[tilde + 1] == '1' ? "/" : "~");
    }
    size_t position = 0;
    const Json* child = nullptr;
    if (node->is_object()) {
      const auto& members = node->get_ref<const Json::object_t&>();
      auto found = std::find_if(members.begin(), members.end(),
                                [&](const auto& member) { return member.first == token; });
      if (found == members.end()) break;
      position = static_cast<size_t>(found - members.begin());
      child = &found->second;
    } else if (node->is_array()) {
      if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos ||
          token.size() > 9) {
        break;
      }
      position = std::stoul(token);
      if (position >= node->size()) break;
      child = &(*node)[position];
    } else {
      break;
    }
    size_t member = index + 1;
    for (size_t skipped = 0; skipped < position; ++skipped) member += _sizes[member];
    index = member;
    node = child;
  }
  return LineColumn(_starts[index]);
}

ContentProblem JsonDocument::Problem(std::string_view pointer, std::string path,
                                     std::string message) const {
  ContentProblem problem;
  problem.file = _displayName;
  std::tie(problem.line, problem.column) = Locate(pointer);
  problem.path = std::move(path);
  problem.message = std::move(message);
  return problem;
}

std::string JsonDocument::Child(std::string_view base, std::string_view key) {
  std::string pointer(base);
  pointer += '/';
  for (char c : key) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
  return pointer;
}

std::string JsonDocument::Child(std::string_view base, size_t index) {
  return std::string(base) + "/" + std::to_string(index);
}

}  // namespace engine
