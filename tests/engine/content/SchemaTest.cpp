/*
 * Holds the generated JSON schema and the content loader to the same verdict on the same text.
 * Both work from the probe registry: BuildContent loads the text, while Validate generates a
 * schema and runs SchemaValidator over the parsed JSON. One valid file is accepted by both, then
 * damaged in one place per case and refused by both. The remaining tests look at the schema's own
 * structure and at the validator's handling of keywords it does not know.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentSchema.h"
#include "engine/content/SchemaValidator.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/ProbeRegistry.h"

using engine::Json;
using testing_support::ProbeRegistry;

namespace {

// The rejection cases cut pieces out of this text by exact match, spacing included, so
// reformatting it can break them. It also shows what may vary: a mask is a list of names or a
// number, a layer is a name or a number, a reference may be null, and fields such as "other" and
// "marker" may be left out.
const std::string kValid = R"({
  "$schema": "content.schema.json",
  "layers": {"Player": 8},
  "ignoreCollisions": [["Player", "Default"]],
  "objects": [
    {"id": "p", "name": "P", "tag": "T", "layer": "Player", "active": true,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
     "components": [{"type": "Probe", "id": "probe", "enabled": true, "fields": {
       "flag": true, "count": 3, "speed": 2.5, "label": "x", "size": [1, 2], "offset": [1, 2, 3],
       "turn": [0, 0, 0], "mask": ["Player"], "mood": "Busy", "object": "m", "where": null,
       "record": {"label": "r", "inner": {"count": 1, "weights": [1], "target": "m"}},
       "numbers": [1], "records": [{"label": "a"}], "grid": [[1, 2]], "objects": ["m"]}}],
     "children": [{"name": "C", "layer": 3}]},
    {"id": "m", "name": "M", "components": [{"type": "Marker"}]}
  ],
  "templates": [{"name": "T", "components": [{"type": "Probe", "fields": {"mask": 5}}]}]
})";

// Returns one line per violation, and an empty list when the text fits the schema. The text has to
// be well-formed JSON, because Json::parse throws otherwise.
std::vector<std::string> Validate(const std::string& text) {
  const Json schema = engine::ContentSchema::Generate(ProbeRegistry());
  return engine::SchemaValidator(schema).Validate(Json::parse(text));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(ContentSchema, AcceptsWhatTheLoaderAccepts) {
  const auto built = testing_support::BuildContent({{"t.json", kValid}}, ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  EXPECT_TRUE(Validate(kValid).empty()) << Joined(Validate(kValid));
}

TEST(ContentSchema, RejectsWhatTheLoaderRejects) {
  struct Case {
    const char* name;
    const char* from;  // a piece of the valid file
    const char* to;    // and what it becomes
    // Any part of the validator's output will do, so some cases name the path and others the
    // wording.
    const char* error;
  };
  const Case cases[] = {
      {"unknown file key", "\"templates\"", "\"template\"", "\"template\" is not allowed"},
      {"unknown object key", "\"tag\": \"T\"", "\"tags\": \"T\"", "/objects/0/tags"},
      {"object without a name", "{\"name\": \"C\", ", "{", "required property \"name\""},
      {"unknown component type", "\"type\": \"Marker\"", "\"type\": \"Marke\"", "/objects/1/components/0/type"},
      {"unknown field", "\"speed\"", "\"sped\"", "/objects/0/components/0/fields/sped"},
      {"wrong field type", "\"count\": 3", "\"count\": \"3\"", "fields/count: expected integer"},
      {"enum name", "\"Busy\"", "\"Bussy\"", "fields/mood"},
      {"vector length", "\"size\": [1, 2]", "\"size\": [1]", "fields/size: fewer than 2"},
      {"unknown nested field", "\"inner\": {\"count\": 1", "\"inner\": {\"cont\": 1", "inner/cont"},
      {"list element type", "\"numbers\": [1]", "\"numbers\": [true]", "numbers/0"},
      {"reference as a number", "\"object\": \"m\"", "\"object\": 4", "fields/object"},
      {"mask as a string", "\"mask\": [\"Player\"]", "\"mask\": \"Player\"", "fields/mask"},
      {"layer out of range", "\"layer\": 3", "\"layer\": 40", "/objects/0/children/0/layer"},
      {"component without a type", "{\"type\": \"Marker\"}", "{}", "required property \"type\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kValid;
    // Only the first occurrence is replaced. For "count": 3 that is the Probe's own field, since
    // the count inside "inner" is 1.
    const size_t at = text.find(c.from);
    // A piece that is no longer in the valid text stops the test here, instead of validating an
    // undamaged file.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    // The loader and the schema agree that it is wrong...
    EXPECT_FALSE(testing_support::BuildContent({{"t.json", text}}, ProbeRegistry()).problems.empty());
    const std::vector<std::string> errors = Validate(text);
    // ...and the schema says where.
    EXPECT_NE(Joined(errors).find(c.error), std::string::npos) << Joined(errors);
  }
}

TEST(ContentSchema, NamesRecordsOnceAndListsLayerNamesWhenGiven) {
  engine::LayerTable layers;
  std::string why;
  ASSERT_TRUE(layers.SetName(8, "Player", why));
  const Json schema = engine::ContentSchema::Generate(ProbeRegistry(), &layers);
  const Json& defs = schema["$defs"];
  // The record is referred to by name and defined once under $defs, and the nested record is
  // handled the same way.
  EXPECT_EQ(defs["Probe"]["properties"]["record"], Json::parse(R"({"$ref": "#/$defs/ProbeRecord"})"));
  EXPECT_EQ(defs["ProbeRecord"]["properties"]["inner"], Json::parse(R"({"$ref": "#/$defs/ProbeInner"})"));
  EXPECT_EQ(defs["Probe"]["properties"]["speed"]["default"], 1.5);
  EXPECT_EQ(defs["Layer"]["anyOf"][0]["enum"], Json::parse(R"(["Default", "Player"])"));
  // The object is otherwise valid, so the error can come only from a layer name that the table
  // does not hold.
  EXPECT_FALSE(engine::SchemaValidator(schema)
                   .Validate(Json::parse(R"({"objects": [{"name": "A", "layer": "Ghost"}]})"))
                   .empty());
}

// An unknown keyword counts as an error, so a schema cannot contain a rule that is silently left
// unchecked.
TEST(SchemaValidator, RefusesKeywordsItDoesNotCheck) {
  const Json schema = Json::parse(R"({"type": "object", "patternProperties": {}})");
  // An empty object satisfies the "type" keyword, so the single error is about the schema and not
  // about the value.
  const auto errors = engine::SchemaValidator(schema).Validate(Json::object());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("unsupported keyword \"patternProperties\""), std::string::npos);
}
