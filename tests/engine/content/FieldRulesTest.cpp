/*
 * Checks that the rules a component declares beside its fields hold in three places: when content
 * is loaded, in the generated schema, and when FieldRules::Enforce is run on values set by code.
 * Ruled carries the rules and Cell shows how a record takes over the range of the field holding
 * it. File wraps a set of fields into a content text, which goes to BuildContent or, parsed, to
 * the SchemaValidator. The loader refuses a bad value, while Enforce corrects the numbers in place
 * and logs a line for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentSchema.h"
#include "engine/content/SchemaValidator.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldRules.h"
#include "tests/engine/content/ContentTestSupport.h"

using engine::ContentProblem;
using engine::Json;
using testing_support::BuildContent;

namespace {

// A record whose numbers one range bounds, from the field that holds it.
struct Cell {
  int32_t x = 0;
  int32_t y = 0;
  float weight = 0.5f;  // a range of its own

  // x and y name no range, so they take the one given where the Cell is held; weight keeps its
  // own. Under Ruled's 0 to 256, a y of 100000 is refused for passing 256, but a weight of 2 for
  // passing 1.
  void Fields(engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("weight", weight, engine::Range{0, 1});
  }
};

// A component with a rule of every kind.
class Ruled final : public engine::Behaviour {
  ENGINE_COMPONENT(Ruled)

 public:
  float width = 7.0f;
  int32_t length = 0;
  int32_t index = 0;
  engine::Vector3 size{1.0f};
  Cell cell;
  std::vector<float> weights;
  std::string label = "x";
  engine::Ref<engine::GameObject> target;
  // Starts with one entry, as label starts with "x", so both meet their Required rule when content
  // leaves them out. That leaves target as the only field content has to write.
  std::vector<int32_t> levels{1};
  engine::Ref<engine::GameObject> piece;

  // On a vector or a list of numbers a range applies to each number in it, and on a record to the
  // numbers without a range of their own. Required asks for a non-empty string or list, or a
  // reference that is set. The order here is also the order of the lines Enforce logs.
  void Fields(engine::FieldVisitor& v) override {
    v("width", width, engine::Range{1.0f, 30.0f});
    v("length", length, engine::Max{1000});
    v("index", index, engine::Min{0});
    v("size", size, engine::Min{0});
    v("cell", cell, engine::Range{0, 256});
    v("weights", weights, engine::Range{-1, 1});
    v("label", label, engine::Required{});
    v("target", target, engine::Required{});
    v("levels", levels, engine::Required{});
    v("piece", piece, engine::Template{});
  }
};

const engine::ContentRegistry& Registry() {
  // Built on the first call and then shared by the tests, which only read it.
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    r.AddComponent<Ruled>();
    r.AddRecord<Cell>("Cell");
    return r;
  }();
  return registry;
}

// "R" holds a Ruled with `fields` (and a child "Inner"), beside an object "m" and a
// template "t".
std::string File(const std::string& fields) {
  return R"({"objects": [
{"id": "r", "name": "R", "children": [{"id": "inner", "name": "Inner"}],
 "components": [{"type": "Ruled", "fields": )" +
         fields + R"(}]},
{"id": "m", "name": "M"}
], "templates": [{"id": "t", "name": "T"}]})";
}

// Every required field given: what each case starts from.
const std::string kBase = R"("target": "m")";

}  // namespace

TEST(FieldRules, TheLoaderRefusesWhatBreaksARuleAtItsPlace) {
  struct Case {
    const char* name;
    std::string fields;
    std::string path;
    std::string message;
    std::string at;  // where the problem points: the first place this text starts
  };
  // kBase has no braces, so each row adds them around it and its own faulty field; without kBase
  // the missing target would be a second problem. The 1e12 row expects the rule's limit of 1000 in
  // the message, although the number does not fit 32 bits either. A field that was left out has no
  // place of its own, so its problem points at "fields".
  const Case cases[] = {
      {"above a range", "{" + kBase + R"(, "width": 1e30})", "R.Ruled.width",
       "expected a number from 1 to 30, got 1e+30", "\"width\""},
      {"below a range", "{" + kBase + R"(, "width": 0})", "R.Ruled.width",
       "expected a number from 1 to 30, got 0", "\"width\""},
      {"past a maximum", "{" + kBase + R"(, "length": 2147483647})", "R.Ruled.length",
       "expected an integer of at most 1000, got 2147483647", "\"length\""},
      {"past the 32-bit range too", "{" + kBase + R"(, "length": 1e12})", "R.Ruled.length",
       "of at most 1000", "\"length\""},
      {"below a minimum", "{" + kBase + R"(, "index": -1})", "R.Ruled.index",
       "expected an integer of at least 0, got -1", "\"index\""},
      {"a vector's number", "{" + kBase + R"(, "size": [1, -2, 3]})", "R.Ruled.size",
       "expected [x, y, z] with every number of at least 0, got [1, -2, 3]", "\"size\""},
      {"a number of a record under a range", "{" + kBase + R"(, "cell": {"x": 3, "y": 100000}})",
       "R.Ruled.cell.y", "expected an integer from 0 to 256, got 100000", "\"y\""},
      {"a record's number with a range of its own", "{" + kBase + R"(, "cell": {"weight": 2}})",
       "R.Ruled.cell.weight", "from 0 to 1, got 2", "\"weight\""},
      {"a list's number", "{" + kBase + R"(, "weights": [0.5, -3]})", "R.Ruled.weights[1]",
       "from -1 to 1, got -3", "-3"},
      {"a required string empty", "{" + kBase + R"(, "label": ""})", "R.Ruled.label",
       "expected a non-empty string", "\"label\""},
      {"a required reference null", R"({"target": null})", "R.Ruled.target",
       "expected the id of a GameObject (the field is required), got null", "\"target\""},
      {"a required reference left out", R"({"width": 2})", "R.Ruled.target",
       "this field is required: give it the id of a GameObject", "\"fields\""},
      {"a required list empty", "{" + kBase + R"(, "levels": []})", "R.Ruled.levels",
       "at least one entry", "\"levels\""},
      {"a template that is its user's own object", "{" + kBase + R"(, "piece": "r"})", "R.Ruled.piece",
       "\"r\" holds this Ruled itself: every copy would copy the Ruled", "\"piece\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = File(c.fields);
    const auto built = BuildContent({{"t.json", text}}, Registry());
    ASSERT_EQ(built.problems.size(), 1u) << built.ProblemText();
    const ContentProblem& problem = built.problems.front();
    EXPECT_EQ(problem.path, c.path);
    EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
    const size_t offset = text.find(c.at);
    ASSERT_NE(offset, std::string::npos);
    const size_t lineStart = text.rfind('\n', offset) + 1;
    EXPECT_EQ(problem.line, 1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    EXPECT_EQ(problem.column, static_cast<int>(offset - lineStart) + 1) << problem.ToString();
  }
}

TEST(FieldRules, ValuesInsideTheirRulesLoad) {
  // Most of these sit exactly on a bound (30, 0, 256, 1 and -1), which shows that the bounds
  // themselves are allowed. A length of -5 passes because that field has only a maximum.
  const auto built = BuildContent(
      {{"t.json", File(R"({"target": "m", "width": 30, "length": -5, "index": 0, "size": [0, 0, 0],
           "cell": {"x": 256, "y": 0, "weight": 1}, "weights": [-1, 1], "piece": "t"})")}},
      Registry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  const auto* ruled = built.Find("R")->GetComponent<Ruled>();
  EXPECT_EQ(ruled->width, 30.0f);
  EXPECT_EQ(ruled->cell.x, 256);
  // A template elsewhere, or a part of the user's own object below it, is fine: copying
  // either copies nothing of the user.
  EXPECT_TRUE(BuildContent({{"t.json", File(R"({"target": "m", "piece": "inner"})")}}, Registry())
                  .problems.empty());
}

TEST(FieldRules, AComponentWithoutFieldsStillMissesItsRequiredOnes) {
  const auto built = BuildContent(
      {{"t.json", R"({"objects": [{"name": "R", "components": [{"type": "Ruled"}]}]})"}}, Registry());
  ASSERT_EQ(built.problems.size(), 1u) << built.ProblemText();
  EXPECT_EQ(built.problems[0].path, "R.Ruled.target");
  EXPECT_EQ(built.problems[0].line, 1);
}

TEST(FieldRules, TheSchemaSaysWhatTheLoaderEnforces) {
  const Json schema = engine::ContentSchema::Generate(Registry());
  const Json& ruled = schema["$defs"]["Ruled"];
  const Json& p = ruled["properties"];
  EXPECT_EQ(p["width"]["minimum"], 1);
  EXPECT_EQ(p["width"]["maximum"], 30);
  // length declares no minimum, so the schema falls back to the lowest 32-bit integer.
  EXPECT_EQ(p["length"]["minimum"], -2147483648LL);
  EXPECT_EQ(p["length"]["maximum"], 1000);
  EXPECT_EQ(p["index"]["minimum"], 0);
  EXPECT_EQ(p["size"]["items"]["minimum"], 0);
  // The record's numbers inherit the range unless they have one of their own, so the
  // record is written in place rather than as a reference to Cell.
  EXPECT_EQ(p["cell"]["properties"]["y"]["maximum"], 256);
  EXPECT_EQ(p["cell"]["properties"]["weight"]["maximum"], 1);
  EXPECT_EQ(p["weights"]["items"]["minimum"], -1);
  EXPECT_EQ(p["target"]["type"], "string");
  EXPECT_EQ(p["levels"]["minItems"], 1);
  EXPECT_EQ(p["label"]["minLength"], 1);
  // Content must write a required field only when its default would break the rule.
  EXPECT_EQ(ruled["required"], Json::parse(R"(["target"])"));

  const engine::SchemaValidator validator(schema);
  // The base fields must pass first; otherwise the refusals below could come from something else
  // in the text. Each error is printed as a failure of its own.
  for (const auto& error : validator.Validate(Json::parse(File(R"({"target": "m", "cell": {"y": 3}})")))) {
    ADD_FAILURE() << error;
  }
  // One value above its range, one below a range taken over from the holder, and one missing
  // target. The schema and the loader must both refuse each of them, so that neither accepts what
  // the other rejects.
  for (const char* fields : {R"({"target": "m", "width": 31})", R"({"target": "m", "cell": {"y": -1}})",
                             R"({"width": 2})"}) {
    SCOPED_TRACE(fields);
    EXPECT_FALSE(validator.Validate(Json::parse(File(fields))).empty());
    EXPECT_FALSE(BuildContent({{"t.json", File(fields)}}, Registry()).problems.empty());
  }
  // Leaving "fields" out is no way around a required field.
  EXPECT_FALSE(validator.Validate(Json::parse(R"({"objects": [{"name": "R", "components": [{"type": "Ruled"}]}]})"))
                   .empty());
}

TEST(FieldRules, EnforceHoldsCodeSetValuesToTheRulesWithALineEach) {
  // Declared before `ruled`, so it is destroyed after it; target later points at an object made in
  // this scene.
  engine::Scene scene;
  Ruled ruled;
  ruled.width = 1e30f;
  ruled.length = 2147483647;
  ruled.index = -4;
  // Only the second and third numbers break the minimum of 0. NaN is treated as outside it and
  // replaced by 0 as well.
  ruled.size = {1, -2, std::numeric_limits<float>::quiet_NaN()};
  ruled.cell = {-3, 300, 0.25f};
  ruled.weights = {0.5f, 9.0f};
  ruled.label.clear();
  engine::LogCapture log;
  // Returns false although the numbers have been corrected. An empty label and an unset target
  // have no nearest allowed value, so they are logged and left as they are.
  EXPECT_FALSE(engine::FieldRules::Enforce(ruled, "Ruled \"R\""));
  EXPECT_EQ(ruled.width, 30.0f);
  EXPECT_EQ(ruled.length, 1000);
  EXPECT_EQ(ruled.index, 0);
  EXPECT_EQ(ruled.size, engine::Vector3(1, 0, 0));
  EXPECT_EQ(ruled.cell.x, 0);
  EXPECT_EQ(ruled.cell.y, 256);
  EXPECT_EQ(ruled.cell.weight, 0.25f);
  EXPECT_EQ(ruled.weights, (std::vector<float>{0.5f, 1.0f}));
  // The width reads 1.00000002e+30 because a float cannot hold 1e30 exactly. piece is unset too
  // but gets no line, since its Template rule does not require a value.
  const std::vector<std::string> expected = {
      "Ruled \"R\": width is 1.00000002e+30, outside 1 to 30; using 30",
      "Ruled \"R\": length is 2147483647, outside at most 1000; using 1000",
      "Ruled \"R\": index is -4, outside at least 0; using 0",
      "Ruled \"R\": size has -2 at 1, outside at least 0; using 0",
      "Ruled \"R\": size has nan at 2, outside at least 0; using 0",
      "Ruled \"R\": cell.x is -3, outside 0 to 256; using 0",
      "Ruled \"R\": cell.y is 300, outside 0 to 256; using 256",
      "Ruled \"R\": weights[1] is 9, outside -1 to 1; using 1",
      "Ruled \"R\": label is empty, and the field is required",
      "Ruled \"R\": target is not set, and the field is required",
  };
  // The whole list is compared, so an extra line or a different order fails as well.
  EXPECT_EQ(log.ErrorLines(), expected);

  // A new capture, so that the lines of the first call are not counted. Only label and target are
  // repaired by hand: the second call passes because the first one wrote its corrected numbers
  // back into `ruled`.
  engine::LogCapture quiet;
  ruled.label = "back";
  ruled.target = &scene.CreateObject("M");
  EXPECT_TRUE(engine::FieldRules::Enforce(ruled, "Ruled \"R\""));
  EXPECT_TRUE(quiet.ErrorLines().empty());
}
