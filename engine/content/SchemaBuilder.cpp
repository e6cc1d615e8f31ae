#include "engine/content/SchemaBuilder.h"

#include <cassert>

#include "engine/content/ValueReader.h"

namespace engine {
namespace {

Json DefRef(std::string_view definition) {
  return Json{{"$ref", "#/$defs/" + std::string(definition)}};
}

}  // namespace

Json SchemaBuilder::ObjectSchema() {
  return Json{{"type", "object"}, {"additionalProperties", false}, {"properties", Json::object()}};
}

void SchemaBuilder::Put(std::string_view name, Json schema) {
  Json& top = _stack.back();
  if (name.empty()) {
    assert(top.contains("type") && top["type"] == "array" && "only list elements have no name");
    top["items"] = std::move(schema);
  } else {
    top["properties"][std::string(name)] = std::move(schema);
  }
}

void SchemaBuilder::Bool(std::string_view name, bool& value) {
  Put(name, Json{{"type", "boolean"}, {"default", value}});
}

void SchemaBuilder::Int(std::string_view name, int32_t& value) {
  Put(name, Json{{"type", "integer"},
                 {"minimum", -2147483648LL},
                 {"maximum", 2147483647LL},
                 {"default", value}});
}

void SchemaBuilder::Float(std::string_view name, float& value) {
  Put(name, Json{{"type", "number"}, {"default", value}});
}

void SchemaBuilder::String(std::string_view name, std::string& value) {
  Put(name, Json{{"type", "string"}, {"default", value}});
}

void SchemaBuilder::Vec2(std::string_view name, Vector2&) { Put(name, DefRef("Vector2")); }
void SchemaBuilder::Vec3(std::string_view name, Vector3&) { Put(name, DefRef("Vector3")); }
void SchemaBuilder::Quat(std::string_view name, Quaternion&) { Put(name, DefRef("EulerAngles")); }
void SchemaBuilder::Mask(std::string_view name, LayerMask&) { Put(name, DefRef("LayerMask")); }

void SchemaBuilder::Enum(std::string_view name, int32_t& value, std::span<const EnumEntry> entries) {
  Json schema{{"enum", Json::array()}};
  for (const EnumEntry& entry : entries) {
    schema["enum"].push_back(std::string(entry.name));
    if (entry.value == value) schema["default"] = std::string(entry.name);
  }
  Put(name, std::move(schema));
}

void SchemaBuilder::Reference(std::string_view name, RefAccess& ref) {
  Put(name, Json{{"type", Json::array({"string", "null"})},
                 {"description", "the id of " + ValueReader::WithArticle(ref.TargetTypeName()) +
                                     " (\"id\" or \"id/child/path\"), or null"}});
}

void SchemaBuilder::Record(std::string_view name, RecordAccess& record) {
  _stack.push_back(ObjectSchema());
  record.Fields(*this);
  Json done = std::move(_stack.back());
  _stack.pop_back();
  Put(name, std::move(done));
}

void SchemaBuilder::List(std::string_view name, ListAccess& list) {
  if (list.Size() == 0) list.Resize(1);
  _stack.push_back(Json{{"type", "array"}});
  list.VisitElement(*this, 0);
  Json done = std::move(_stack.back());
  _stack.pop_back();
  Put(name, std::move(done));
}

}  // namespace engine
