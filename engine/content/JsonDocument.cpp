#include "engine/content/JsonDocument.h"

#include <algorithm>
#include <cassert>
#include <iterator>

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

  JsonPositionHandler(JsonDocument& doc, const size_t& consumed, ContentProblems& problems)
      : _doc(doc), _text(doc._text), _consumed(consumed), _problems(problems) {}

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
    top.key = name;
    top.memberPointer = JsonDocument::Child(top.pointer, name);
    const size_t start = StringStart();
    if (top.value->contains(name)) {
      // Which of two values a reader would take is not obvious to the author: refuse both.
      _duplicate = true;
      ContentProblem problem;
      problem.file = _doc._displayName;
      std::tie(problem.line, problem.column) = _doc.LineColumn(start);
      problem.message = "the key \"" + name + "\" is written twice in one object";
      _problems.push_back(std::move(problem));
    }
    _doc._offsets.emplace(top.memberPointer, start);
    return true;
  }

  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 5:
    // syntax error while parsing ..."; the place is given separately.
    if (size_t column = what.find(", column "); column != std::string::npos) {
      if (size_t colon = what.find(": ", column); colon != std::string::npos) {
        what = what.substr(colon + 2);
      }
    }
    ContentProblem problem;
    problem.file = _doc._displayName;
    const size_t offset = position > 0 ? position - 1 : 0;
    std::tie(problem.line, problem.column) = _doc.LineColumn(offset);
    problem.message = "not valid JSON: " + what;
    _problems.push_back(std::move(problem));
    return false;
  }

  bool HadDuplicate() const { return _duplicate; }

 private:
  struct Frame {
    Json* value;
    std::string pointer;
    std::string key;            // the member being read, in an object
    std::string memberPointer;  // its pointer
  };

  // Where the value just read starts, and its pointer.
  std::string PlaceNext(size_t start) {
    if (_stack.empty()) {
      _doc._offsets.emplace("", start);
      return "";
    }
    Frame& top = _stack.back();
    if (top.value->is_object()) return top.memberPointer;  // placed at its key already
    std::string pointer = JsonDocument::Child(top.pointer, top.value->size());
    _doc._offsets.emplace(pointer, start);
    return pointer;
  }

  Json* Insert(Json value) {
    if (_stack.empty()) {
      _doc._root = std::move(value);
      return &_doc._root;
    }
    Frame& top = _stack.back();
    if (top.value->is_object()) {
      Json& slot = (*top.value)[top.key];
      slot = std::move(value);
      return &slot;
    }
    top.value->push_back(std::move(value));
    return &top.value->back();
  }

  bool Value(Json value, size_t start) {
    PlaceNext(start);
    Insert(std::move(value));
    return true;
  }

  bool Open(Json empty) {
    // The bracket was the last character read.
    std::string pointer = PlaceNext(_consumed - 1);
    // The parent gains no member while this one is open, so the pointer stays valid.
    Json* slot = Insert(std::move(empty));
    _stack.push_back({slot, std::move(pointer), {}, {}});
    return true;
  }

  bool Close() {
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
};

JsonDocument::JsonDocument(std::string text, std::string displayName)
    : _text(std::move(text)), _displayName(std::move(displayName)) {
  _lineStarts.push_back(0);
  for (size_t i = 0; i < _text.size(); ++i) {
    if (_text[i] == '\n') _lineStarts.push_back(i + 1);
  }
}

std::unique_ptr<JsonDocument> JsonDocument::Parse(std::string text, std::string displayName,
                                                  ContentProblems& problems) {
  std::unique_ptr<JsonDocument> doc(new JsonDocument(std::move(text), std::move(displayName)));
  size_t consumed = 0;
  JsonPositionHandler handler(*doc, consumed, problems);
  const char* begin = doc->_text.data();
  const char* end = begin + doc->_text.size();
  bool ok = false;
  try {
    ok = Json::sax_parse(CountingIterator(begin, begin, &consumed),
                         CountingIterator(end, begin, &consumed), &handler);
  } catch (const std::exception& e) {
    // The handler reports syntax errors itself; this is only a last guard.
    problems.push_back({doc->_displayName, 0, 0, "", std::string("not valid JSON: ") + e.what()});
    return nullptr;
  }
  if (!ok || handler.HadDuplicate()) return nullptr;
  return doc;
}

std::pair<int, int> JsonDocument::LineColumn(size_t offset) const {
  auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
  const size_t line = static_cast<size_t>(after - _lineStarts.begin());  // 1-based
  const size_t column = offset - _lineStarts[line - 1] + 1;
  return {static_cast<int>(line), static_cast<int>(column)};
}

std::pair<int, int> JsonDocument::Locate(std::string_view pointer) const {
  std::string at(pointer);
  while (true) {
    if (auto it = _offsets.find(at); it != _offsets.end()) return LineColumn(it->second);
    if (at.empty()) return {1, 1};
    at.erase(at.rfind('/'));
  }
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
