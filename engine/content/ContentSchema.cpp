/*
 * Builds the schema by running SchemaBuilder over a fresh instance of each registered record and
 * component, so field shapes and defaults come from the types themselves. Records go first: all
 * their shapes must be known before nested copies can be folded into references. Components
 * follow, each adding a definition and an if/then case. The fixed entry, object and file shapes
 * are then written around them and refer to the definitions by name.
 */
#include "engine/content/ContentSchema.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/content/SchemaBuilder.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {
namespace {

Json DefRef(const std::string& definition) { return Json{{"$ref", "#/$defs/" + definition}}; }

// Copies the schema recursively and drops each "default" key on the way, so two shapes compare
// equal when only their defaults differ.
Json WithoutDefaults(const Json& schema) {
  if (schema.is_array()) {
    Json out = Json::array();
    for (const Json& element : schema) out.push_back(WithoutDefaults(element));
    return out;
  }
  if (!schema.is_object()) return schema;
  Json out = Json::object();
  for (auto it = schema.begin(); it != schema.end(); ++it) {
    if (it.key() != "default") out[it.key()] = WithoutDefaults(it.value());
  }
  return out;
}

// Record schemas written in place are replaced by references to the registered record of
// the same shape (defaults aside: a component may default a nested record differently).
// A shape that two records share stays in place, since either name could mislead.
class RecordFolder {
 public:
  // The bare copy is taken before any folding, so later changes to the caller's schema do not
  // affect what is matched.
  void Add(std::string name, const Json& schema) {
    _records.emplace_back(std::move(name), WithoutDefaults(schema));
  }

  // Folds everything below `schema`, not `schema` itself.
  void FoldBelow(Json& schema) const {
    if (schema.is_object()) {
      for (auto it = schema.begin(); it != schema.end(); ++it) Fold(it.value());
    } else if (schema.is_array()) {
      for (Json& element : schema) Fold(element);
    }
  }

 private:
  // Tries the whole object before its insides, because the registered shapes are themselves
  // unfolded: once an inner record had become a reference, the outer one would no longer compare
  // equal.
  void Fold(Json& schema) const {
    if (schema.is_object() && schema.contains("properties")) {
      const Json bare = WithoutDefaults(schema);
      const std::string* match = nullptr;
      int matches = 0;
      for (const auto& [name, record] : _records) {
        if (record == bare) {
          match = &name;
          ++matches;
        }
      }
      // With two matches the object stays in place, but the walk still goes below it, so a nested
      // record with a single match is folded. A replaced object loses the defaults it carried.
      if (matches == 1) {
        schema = DefRef(*match);
        return;
      }
    }
    FoldBelow(schema);
  }

  std::vector<std::pair<std::string, Json>> _records;
};

// Without a table any string passes; with one, only the names it declares.
Json LayerNameSchema(const LayerTable* layers) {
  Json schema{{"type", "string"}};
  if (layers) schema["enum"] = layers->Names();
  return schema;
}

// Equal minimum and maximum make the array length exact: count 3 rejects both [1, 2] and [1, 2, 3,
// 4].
Json Vector(int count, const char* description) {
  return Json{{"type", "array"},
              {"items", {{"type", "number"}}},
              {"minItems", count},
              {"maxItems", count},
              {"description", description}};
}

}  // namespace

Json ContentSchema::Generate(const ContentRegistry& registry, const LayerTable* layers) {
  Json defs = Json::object();
  defs["Vector2"] = Vector(2, "[x, y]");
  defs["Vector3"] = Vector(3, "[x, y, z]; x right, y up, z forward");
  defs["EulerAngles"] = Vector(3, "Euler angles in degrees [x, y, z], applied z, then x, then y");
  defs["Layer"] = Json{{"anyOf", Json::array({LayerNameSchema(layers),
                                               Json{{"type", "integer"},
                                                    {"minimum", 0},
                                                    {"maximum", 31}}})}};
  // The integer range joins the signed and unsigned 32-bit ranges, so a mask with every bit set
  // passes as -1 or as 4294967295.
  defs["LayerMask"] = Json{
      {"description", "a list of layer names, or the mask as an integer (bit n: layer n)"},
      {"anyOf", Json::array({Json{{"type", "array"}, {"items", LayerNameSchema(layers)}},
                             Json{{"type", "integer"},
                                  {"minimum", -2147483648LL},
                                  {"maximum", 4294967295LL}}})}};

  PhysicsSettings physics;
  defs["PhysicsSettings"] = SchemaBuilder().Build(physics);
  defs["PhysicsSettings"]["description"] =
      "the scene's physics: gravity (units/s²), the default depenetration speed (units/s), "
      "substeps per physics step and solver iterations per substep";

  // Two passes over the records: a record may nest one that is registered after it, and a single
  // pass would leave that one written out.
  RecordFolder folder;
  std::vector<std::pair<std::string, Json>> records;
  for (const ContentRegistry::RecordType& type : registry.Records()) {
    auto instance = type.create();
    Json schema = SchemaBuilder().Build(*instance);
    folder.Add(type.name, schema);
    records.emplace_back(type.name, std::move(schema));
  }
  for (auto& [name, schema] : records) {
    // Only the parts below are folded. The record matches its own registered shape, so folding it
    // whole would leave a definition that refers to itself.
    folder.FoldBelow(schema);
    defs[name] = std::move(schema);
  }

  Json typeNames = Json::array();
  Json cases = Json::array();
  for (const ContentRegistry::ComponentType& type : registry.Components()) {
    auto instance = type.create();
    Json schema = SchemaBuilder().Build(*instance);
    folder.FoldBelow(schema);
    Json then{{"properties", {{"fields", DefRef(type.name)}}}};
    // A type with required fields cannot leave "fields" out.
    if (schema.contains("required")) then["required"] = Json::array({"fields"});
    defs[type.name] = std::move(schema);
    typeNames.push_back(type.name);
    // The "if" has to require "type": "properties" accepts an object that lacks the key, so an
    // entry without a type would otherwise satisfy every case and have every "then" applied to it.
    cases.push_back(Json{
        {"if", {{"properties", {{"type", {{"const", type.name}}}}}, {"required", Json::array({"type"})}}},
        {"then", std::move(then)}});
  }

  // "fields" is listed here as a plain object although the cases describe it fully, because
  // "additionalProperties" looks only at the "properties" beside it and would reject the key
  // otherwise.
  defs["ComponentEntry"] = Json{
      {"type", "object"},
      {"additionalProperties", false},
      {"required", Json::array({"type"})},
      {"properties",
       {{"type", {{"enum", typeNames}}},
        {"id", {{"type", "string"}, {"minLength", 1}}},
        {"enabled", {{"type", "boolean"}, {"default", true}}},
        {"fields", {{"type", "object"}}}}},
      {"allOf", cases}};

  // "children" refers back to this definition, which lets objects nest to any depth without the
  // schema itself being endless.
  defs["GameObject"] = Json{
      {"type", "object"},
      {"additionalProperties", false},
      {"required", Json::array({"name"})},
      {"properties",
       {{"id", {{"type", "string"}, {"minLength", 1}}},
        {"name", {{"type", "string"}}},
        {"tag", {{"type", "string"}, {"default", "Untagged"}}},
        {"layer", DefRef("Layer")},
        {"active", {{"type", "boolean"}, {"default", true}}},
        {"position", DefRef("Vector3")},
        {"rotation", DefRef("EulerAngles")},
        {"scale", DefRef("Vector3")},
        {"components", {{"type", "array"}, {"items", DefRef("ComponentEntry")}}},
        {"children", {{"type", "array"}, {"items", DefRef("GameObject")}}}}}};

  // Exactly two names per pair; both may be the same, for a layer that ignores itself.
  Json pair{{"type", "array"}, {"items", LayerNameSchema(layers)}, {"minItems", 2}, {"maxItems", 2}};
  Json schema{
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", "stretcher-run content file"},
      {"type", "object"},
      {"additionalProperties", false},
      {"properties",
       {{"$schema", {{"type", "string"}}},
        {"layers",
         {{"type", "object"},
          {"additionalProperties", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}}}},
        {"ignoreCollisions", {{"type", "array"}, {"items", pair}}},
        {"physics", DefRef("PhysicsSettings")},
        {"objects", {{"type", "array"}, {"items", DefRef("GameObject")}}},
        {"templates", {{"type", "array"}, {"items", DefRef("GameObject")}}}}},
      {"$defs", defs}};
  return schema;
}

}  // namespace engine
