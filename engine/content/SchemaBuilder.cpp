/*
 * Turns the fields a target lists into JSON Schema fragments while it is being visited. Each visit
 * method builds the fragment of one field and hands it to Put, which files it in the container on
 * top of the stack. Records and lists open a container of their own, let their contents visit this
 * same builder, then close it and file the result one level down. Every Open therefore needs its
 * Close before the matching Put.
 */
#include "engine/content/SchemaBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/content/ValueReader.h"

namespace engine {
namespace {

Json DefRef(std::string_view definition) {
  return Json{{"$ref", "#/$defs/" + std::string(definition)}};
}

// Keeps the narrower of the rule's range and the low to high range the caller allows; an infinite
// end writes no keyword. An Int with a rule from 1 to infinity gets minimum 1 and maximum
// 2147483647.
void Bound(Json& schema, const FieldRule& rule, double low, double high) {
  const double minimum = std::max(rule.minimum, low);
  const double maximum = std::min(rule.maximum, high);
  // Whole bounds are written as integers, so that integer fields read naturally.
  auto number = [](double d) {
    // Below 9e15 a whole double converts to int64_t exactly, so 30.0 becomes 30 while 0.5 stays a
    // double.
    return std::floor(d) == d && std::fabs(d) < 9e15 ? Json(static_cast<int64_t>(d)) : Json(d);
  };
  if (std::isfinite(minimum)) schema["minimum"] = number(minimum);
  if (std::isfinite(maximum)) schema["maximum"] = number(maximum);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A vector in place, when a range bounds its numbers.
Json BoundedVector(int count, const FieldRule& rule) {
  Json items{{"type", "number"}};
  Bound(items, rule, -kInfinity, kInfinity);
  return Json{{"type", "array"}, {"items", items}, {"minItems", count}, {"maxItems", count}};
}

}  // namespace

void SchemaBuilder::Open(Json schema) { _stack.push_back(std::move(schema)); }

Json SchemaBuilder::Close() {
  Json done = std::move(_stack.back());
  _stack.pop_back();
  return done;
}

Json SchemaBuilder::ObjectSchema() {
  return Json{{"type", "object"}, {"additionalProperties", false}, {"properties", Json::object()}};
}

// An empty name marks a list element, whose schema becomes the list's "items"; a second one would
// replace the first.
void SchemaBuilder::Put(std::string_view name, Json schema, bool mustBeGiven) {
  Json& top = _stack.back();
  if (name.empty()) {
    assert(top.contains("type") && top["type"] == "array" && "only list elements have no name");
    top["items"] = std::move(schema);
    return;
  }
  top["properties"][std::string(name)] = std::move(schema);
  // The first push_back turns the missing "required" entry into an array, so objects without such
  // fields carry no empty list.
  if (mustBeGiven) top["required"].push_back(std::string(name));
}

void SchemaBuilder::Bool(std::string_view name, bool& value) {
  Put(name, Json{{"type", "boolean"}, {"default", value}}, Rule().required);
}

void SchemaBuilder::Int(std::string_view name, int32_t& value) {
  Json schema{{"type", "integer"}};
  Bound(schema, NumberRule(), -2147483648.0, 2147483647.0);
  schema["default"] = value;
  Put(name, std::move(schema), Rule().required);
}

void SchemaBuilder::Float(std::string_view name, float& value) {
  Json schema{{"type", "number"}};
  Bound(schema, NumberRule(), -kInfinity, kInfinity);
  schema["default"] = value;
  Put(name, std::move(schema), Rule().required);
}

void SchemaBuilder::String(std::string_view name, std::string& value) {
  Json schema{{"type", "string"}};
  if (Rule().required) schema["minLength"] = 1;
  schema["default"] = value;
  // A required string with a non-empty default may be left out, but minLength still refuses an
  // authored "".
  Put(name, std::move(schema), Rule().required && value.empty());
}

void SchemaBuilder::Vec2(std::string_view name, Vector2&) {
  const FieldRule rule = NumberRule();
  // The shared definition cannot carry one field's range, so a bounded vector is written out in
  // place.
  Put(name, rule.Bounded() ? BoundedVector(2, rule) : DefRef("Vector2"));
}

void SchemaBuilder::Vec3(std::string_view name, Vector3&) {
  const FieldRule rule = NumberRule();
  Put(name, rule.Bounded() ? BoundedVector(3, rule) : DefRef("Vector3"));
}
void SchemaBuilder::Quat(std::string_view name, Quaternion&) { Put(name, DefRef("EulerAngles")); }
void SchemaBuilder::Mask(std::string_view name, LayerMask&) { Put(name, DefRef("LayerMask")); }

void SchemaBuilder::Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) {
  Json schema{{"enum", Json::array()}};
  for (const EnumEntry& entry : entries) {
    schema["enum"].push_back(std::string(entry.name));
    // The default is given by name, and left out when no entry has the current value.
    if (entry.value == value) schema["default"] = std::string(entry.name);
  }
  Put(name, std::move(schema), Rule().required);
}

void SchemaBuilder::Reference(std::string_view name, RefAccess& ref) {
  const FieldRule& rule = Rule();
  std::string description = "the id of " + ValueReader::WithArticle(ref.TargetTypeName()) +
                            " (\"id\" or \"id/child/path\")";
  description += rule.required ? "; required" : ", or null";
  if (rule.copied) description += "; copied, so it may not hold this component";
  Put(name, Json{{"type", rule.required ? Json("string") : Json::array({"string", "null"})},
                 {"description", description}},
      rule.required && !ref.Get());
}

void SchemaBuilder::Record(std::string_view name, RecordAccess& record) {
  Open(ObjectSchema());
  record.Fields(*this);
  // Close runs before Put's body looks at the top of the stack, so the record lands in its parent
  // and not in itself.
  Put(name, Close());
}

void SchemaBuilder::List(std::string_view name, ListAccess& list) {
  const bool required = Rule().required;
  // Taken before Resize, which would hide that the default list was empty.
  const bool empty = list.Size() == 0;
  if (empty) list.Resize(1);
  Json schema{{"type", "array"}};
  if (required) schema["minItems"] = 1;
  Open(std::move(schema));
  list.VisitElement(*this, 0);
  Json done = Close();
  // A required list that starts empty must be written; one that starts with two elements may be
  // omitted, though minItems still refuses [].
  Put(name, std::move(done), required && empty);
}

}  // namespace engine
