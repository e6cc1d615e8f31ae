#pragma once

#include <string_view>
#include <vector>

#include "engine/content/JsonDocument.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Writes the JSON Schema of the fields a component or record lists, from a
// default-constructed instance (whose values become the schema's defaults). Nested records
// and list elements are written in place; ContentSchema turns repeats into references.
// Field rules become minimum / maximum (on every number a range covers), minItems and
// minLength for required lists and strings, a string-only type for required references,
// and, for required fields whose defaults are empty, the object's "required" list.
// Lists are visited through one element, so an instance's empty lists gain one default
// element: give it a scratch instance.
class SchemaBuilder final : public FieldVisitor {
 public:
  // The schema of an object holding the target's fields, every one optional.
  template <class T>
  Json Build(T& target) {
    _stack.assign(1, ObjectSchema());
    target.Fields(*this);
    return std::move(_stack.back());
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

  static Json ObjectSchema();

 private:
  // Into the properties of the object schema on top, or as the items of a list ("").
  // `mustBeGiven`: a required field whose default breaks its rule, which content must
  // therefore write; it is listed in the object's "required".
  void Put(std::string_view name, Json schema, bool mustBeGiven = false);
  // The schema of the record or list being visited; Close takes it off for Put.
  void Open(Json schema);
  Json Close();

  std::vector<Json> _stack;
};

}  // namespace engine
