#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentProblem.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/LayerTable.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Sets the fields a component or record lists from one JSON object of a content file.
// Fields the object leaves out keep their defaults; a key that names no field, a value
// that does not fit its field, and a value (or a left-out field) that breaks the field's
// rule (FieldRule: a range, required, a template) are problems, with the file, line,
// column and the path of the field. Every problem is collected; a field with a problem
// keeps its default.
class FieldReader final : public FieldVisitor {
 public:
  // The longest list a field holds: a level list, a path's points. Each entry becomes a
  // value in memory, and the game's checks walk each one.
  static constexpr size_t kMaxListLength = 10000;

  // The object or component a content id names. Null when none does: with `why` filled,
  // the reader appends the problem at once; with `why` left empty, the miss is already
  // reported and the reader says nothing.
  using Resolver = std::function<Object*(std::string_view id, std::string& why)>;

  struct Context {
    const JsonDocument& document;
    const LayerTable& layers;
    const Resolver& resolve;
    ContentProblems& problems;
    // The component whose fields are read, for the Template rule; null for a record alone.
    const Component* owner = nullptr;
  };

  // `fields` is the JSON object at `pointer` in the document; `path` is its readable path.
  FieldReader(const Context& context, const Json& fields, std::string pointer, std::string path);

  // Visits the target's fields, then reports every key that named none of them.
  template <class T>
  void Read(T& target) {
    target.Fields(*this);
    ReportUnknownKeys();
  }

  void Bool(std::string_view name, bool& value) override;
  void Int(std::string_view name, int32_t& value) override;
  void Float(std::string_view name, float& value) override;
  void String(std::string_view name, std::string& value) override;
  void Vec2(std::string_view name, Vector2& value) override;
  void Vec3(std::string_view name, Vector3& value) override;
  void Quat(std::string_view name, Quaternion& value) override;
  void Mask(std::string_view name, LayerMask& value) override;
  void Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) override;
  void Reference(std::string_view name, RefAccess& ref) override;
  void Record(std::string_view name, RecordAccess& record) override;
  void List(std::string_view name, ListAccess& list) override;

 private:
  // An object whose keys are fields, or one list element visited under the name "".
  struct Scope {
    const Json* value;
    bool element;
    std::string pointer;
    std::string path;
    std::vector<std::string> declared;  // field names visited so far (objects only)
  };
  // The value for a field, with its place; null when the content leaves it out.
  struct Found {
    const Json* value = nullptr;
    std::string pointer;
    std::string path;
  };

  Found Lookup(std::string_view name);
  void Fail(const Found& at, std::string message);
  // A required field the content leaves out, reported at the object that would hold it.
  void FailMissing(std::string_view name, std::string message);
  void ReportUnknownKeys();
  template <class ReadValue>
  void Simple(std::string_view name, ReadValue&& read);
  // Whether `target` is the owner's object or one that holds it.
  bool HoldsOwner(const Object& target) const;
  template <class Vector>
  void Numbers(std::string_view name, Vector& value, bool (*read)(const Json&, Vector&, std::string&),
               const char* shape);

  const Context& _context;
  std::vector<Scope> _scopes;
};

}  // namespace engine
