/*
 * Feeds faulty JSON content through the loader and the builder and checks what they report: file,
 * line, column, path and wording. The tests write their texts with ProbeFile, ObjectFile or a raw
 * string, pass them to BuildContent with ProbeRegistry, and inspect the problem list, where the
 * loader's problems come before the builder's. The table test finds each expected place by
 * searching the row's own text with PlaceOf, so no positions are written by hand there. The other
 * tests cover what a single fault cannot show: several faults at once, one missing id used
 * repeatedly, truncated input and a full problem list.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/Probe.h"
#include "tests/engine/content/ProbeRegistry.h"

using engine::ContentProblem;
using testing_support::BuildContent;
using testing_support::ProbeRegistry;

namespace {

// A file with one object "P" carrying a Probe with `fields`, and an object "M" (id "m")
// with a child "Child" and a Marker (id "markerComp").
std::string ProbeFile(const std::string& fields) {
  return R"({"layers": {"Player": 8},
"objects": [
{"name": "P", "components": [{"type": "Probe", "fields": )" + fields + R"(}]},
{"id": "m", "name": "M", "children": [{"name": "Child"}], "components": [{"type": "Marker", "id": "markerComp"}]}
]})";
}

std::string ObjectFile(const std::string& object) {
  return R"({"layers": {"Player": 8}, "objects": [)" + object + "]}";
}

// One row of the table: a text with a single fault and the one problem expected from it. `message`
// holds only the part that matters, so the wording around it can change without touching the row.
// An empty `path` expects a problem without a path, as for text that is not JSON at all.
struct Case {
  const char* name;
  std::string text;
  std::string path;     // the problem's path, exactly
  std::string message;  // a part of its message
  std::string at;       // the problem's line and column are where this text first starts
  // Needed when the marker also occurs earlier, in a correct place: "id twice" uses 1 because the
  // first "id" is fine and the second is the one reported.
  int nth = 0;          // ...or where it starts for the nth time (from 0)
};

std::pair<int, int> PlaceOf(const std::string& text, const std::string& at, int nth) {
  size_t offset = text.find(at);
  // Each search starts one past the last hit; starting at the hit itself would find the same one
  // again.
  for (int i = 0; i < nth; ++i) offset = text.find(at, offset + 1);
  EXPECT_NE(offset, std::string::npos) << "the case's marker \"" << at << "\" is not in its text";
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      // The line begins after its newline, so the first character on it gets column 1.
      lineStart = i + 1;
    }
  }
  return {line, static_cast<int>(offset - lineStart) + 1};
}

}  // namespace

TEST(ContentErrors, EachKindOfFaultIsReportedAtItsPlaceWithItsPath) {
  // In the paths a slash joins objects, a dot leads to a key or field, and brackets hold a
  // position in a list, from 0. P.Probe[1].count is the second Probe of P, while the first is
  // plain P.Probe; a component without a known type goes by its position, P.components[0]. A
  // faulty value is placed at its key, and a list element, having no key, at itself. Masks and
  // vectors count as one value, so an unknown layer inside a mask is still placed at "mask".
  const Case cases[] = {
      // The file
      {"not JSON", R"({"objects": [}]})", "", "not valid JSON", "}"},
      {"key twice", R"({"objects": [], "objects": []})", "", "written twice", "\"objects\"", 1},
      {"not an object", "[1, 2]", "", "holds one JSON object", "["},
      {"unknown file key", R"({"object": []})", "object", "did you mean \"objects\"", "\"object\""},
      {"objects not a list", R"({"objects": {}})", "objects", "expected a list of game objects", "\"objects\""},
      {"layer number out of range", R"({"layers": {"Far": 40}})", "layers.Far",
       "from 0 to 31, got 40", "\"Far\""},
      {"layer name twice", R"({"layers": {"A": 8, "B": 8}})", "layers.B", "already named \"A\"",
       "\"B\""},
      {"unknown layer in a collision pair", R"({"ignoreCollisions": [["Default", "Ghost"]]})",
       "ignoreCollisions[0]", "unknown layer \"Ghost\"", "[\"Default\""},
      {"physics not an object", R"({"physics": 2})", "physics", "expected an object of settings",
       "\"physics\""},
      {"unknown physics setting", R"({"physics": {"substep": 2}})", "physics.substep",
       "did you mean \"substeps\"", "\"substep\""},
      {"physics setting out of range", R"({"physics": {"substeps": 0}})", "physics.substeps",
       "expected an integer from 1 to 16, got 0", "\"substeps\""},
      {"physics setting of the wrong type", R"({"physics": {"gravity": -9.81}})", "physics.gravity",
       "expected [x, y, z]", "\"gravity\""},
      // Objects
      {"object not an object", R"({"objects": [3]})", "objects[0]", "expected a game object", "3"},
      {"object without a name", ObjectFile(R"({"tag": "x"})"), "objects[0]", "needs a \"name\"", "{\"tag\""},
      {"unknown object key", ObjectFile(R"({"name": "P", "postion": [0, 0, 0]})"), "P.postion",
       "did you mean \"position\"", "\"postion\""},
      {"position of two numbers", ObjectFile(R"({"name": "P", "position": [1, 2]})"), "P.position",
       "expected [x, y, z] (three numbers), got a list of 2", "\"position\""},
      {"rotation as a string", ObjectFile(R"({"name": "P", "rotation": "90"})"), "P.rotation",
       "expected Euler angles in degrees", "\"rotation\""},
      {"unknown layer name", ObjectFile(R"({"name": "P", "layer": "Playr"})"), "P.layer",
       "unknown layer \"Playr\" (did you mean \"Player\"?)", "\"layer\""},
      {"layer number too big", ObjectFile(R"({"name": "P", "layer": 32})"), "P.layer",
       "a number from 0 to 31", "\"layer\""},
      {"child with a fault", ObjectFile(R"({"name": "P", "children": [{"name": "C", "active": 1}]})"),
       "P/C.active", "expected true or false, got 1", "\"active\""},
      {"id twice", ObjectFile(R"({"id": "a", "name": "P"}, {"id": "a", "name": "Q"})"), "Q.id",
       "already used at t.json:1:", "\"id\"", 1},
      {"id with a slash", ObjectFile(R"({"id": "a/b", "name": "P"})"), "P.id", "cannot hold \"/\"",
       "\"id\""},
      // Components
      {"unknown component type", ObjectFile(R"({"name": "P", "components": [{"type": "Prob"}]})"),
       "P.components[0]", "unknown component type \"Prob\" (did you mean \"Probe\"?)", "\"type\""},
      {"component without a type", ObjectFile(R"({"name": "P", "components": [{"fields": {}}]})"),
       "P.components[0]", "needs a \"type\" (one of Probe, Marker)", "{\"fields\""},
      {"unknown component key",
       ObjectFile(R"({"name": "P", "components": [{"type": "Probe", "field": {}}]})"),
       "P.components[0].field", "did you mean \"fields\"", "\"field\""},
      {"fields not an object", ProbeFile("[]"), "P.Probe.fields", "expected an object of field values",
       "\"fields\""},
      {"second component of a type",
       ObjectFile(R"({"name": "P", "components": [{"type": "Probe"}, {"type": "Probe", "fields": {"count": true}}]})"),
       "P.Probe[1].count", "expected an integer, got true", "\"count\""},
      // Fields
      {"unknown field", ProbeFile(R"({"sped": 2})"), "P.Probe.sped", "did you mean \"speed\"", "\"sped\""},
      {"unknown field far from any", ProbeFile(R"({"zzzzzzzz": 2})"), "P.Probe.zzzzzzzz",
       "expected one of flag, count, speed", "\"zzzzzzzz\""},
      {"bool from a number", ProbeFile(R"({"flag": 1})"), "P.Probe.flag", "expected true or false, got 1",
       "\"flag\""},
      {"integer from a fraction", ProbeFile(R"({"count": 2.5})"), "P.Probe.count",
       "expected an integer, got 2.5", "\"count\""},
      {"integer too big", ProbeFile(R"({"count": 3000000000})"), "P.Probe.count",
       "from -2147483648 to 2147483647, got 3000000000", "\"count\""},
      {"number from a string", ProbeFile(R"({"speed": "fast"})"), "P.Probe.speed",
       "expected a number, got \"fast\"", "\"speed\""},
      {"string from a number", ProbeFile(R"({"label": 4})"), "P.Probe.label", "expected a string, got 4",
       "\"label\""},
      {"2-vector of three", ProbeFile(R"({"size": [1, 2, 3]})"), "P.Probe.size", "expected [x, y]",
       "\"size\""},
      {"unknown enum name", ProbeFile(R"({"mood": "Bussy"})"), "P.Probe.mood",
       "unknown value \"Bussy\" (expected one of Calm, Busy)", "\"mood\""},
      {"enum as a number", ProbeFile(R"({"mood": 3})"), "P.Probe.mood", "expected one of Calm, Busy, got 3",
       "\"mood\""},
      {"mask with an unknown layer", ProbeFile(R"({"mask": ["Player", "Ghost"]})"), "P.Probe.mask",
       "unknown layer \"Ghost\"", "\"mask\""},
      {"mask as one name", ProbeFile(R"({"mask": "Player"})"), "P.Probe.mask",
       "expected a list of layer names or an integer mask", "\"mask\""},
      {"reference to nothing", ProbeFile(R"({"object": "nobody"})"), "P.Probe.object",
       "no object or component has the id \"nobody\"", "\"object\""},
      {"reference as a number", ProbeFile(R"({"other": 5})"), "P.Probe.other",
       "expected the id of a Probe (a string) or null, got 5", "\"other\""},
      {"object without the component", ProbeFile(R"({"other": "m"})"), "P.Probe.other",
       "\"m\" names the object \"M\", which has no Probe on it", "\"other\""},
      {"component of another type", ProbeFile(R"({"other": "markerComp"})"), "P.Probe.other",
       "\"markerComp\" names the Marker of \"M\", not a Probe", "\"other\""},
      {"path to no child", ProbeFile(R"({"where": "m/Nope"})"), "P.Probe.where",
       "has no descendant \"Nope\"", "\"where\""},
      {"path from a component", ProbeFile(R"({"where": "markerComp/Child"})"), "P.Probe.where",
       "names a component", "\"where\""},
      {"record not an object", ProbeFile(R"({"record": []})"), "P.Probe.record",
       "expected an object of fields, got an empty list", "\"record\""},
      {"unknown field in a nested record", ProbeFile(R"({"record": {"inner": {"cont": 1}}})"),
       "P.Probe.record.inner.cont", "did you mean \"count\"", "\"cont\""},
      {"list not a list", ProbeFile(R"({"numbers": 5})"), "P.Probe.numbers", "expected a list, got 5",
       "\"numbers\""},
      {"list element of the wrong type", ProbeFile(R"({"numbers": [1, "two"]})"), "P.Probe.numbers[1]",
       "expected an integer, got \"two\"", "\"two\""},
      {"field of a record in a list", ProbeFile(R"({"records": [{}, {"label": 3}]})"),
       "P.Probe.records[1].label", "expected a string, got 3", "\"label\""},
      {"element of a list of lists", ProbeFile(R"({"grid": [[1], [2, "x"]]})"), "P.Probe.grid[1][1]",
       "expected an integer", "\"x\""},
      {"reference in a list", ProbeFile(R"({"objects": ["m", "gone"]})"), "P.Probe.objects[1]",
       "no object or component has the id \"gone\"", "\"gone\""},
  };
  for (const Case& c : cases) {
    // Puts the row's name into each failure, since all rows fail on the same source lines.
    SCOPED_TRACE(c.name);
    const auto built = BuildContent({{"t.json", c.text}}, ProbeRegistry());
    // Exactly one, so a fault that sets off a second, follow-on report fails here too. It has to
    // be an ASSERT because front() on an empty list is undefined. It ends the whole test, so the
    // rows after a wrong count do not run.
    ASSERT_EQ(built.problems.size(), 1u) << built.ProblemText();
    const ContentProblem& problem = built.problems.front();
    EXPECT_EQ(problem.file, "t.json");
    EXPECT_EQ(problem.path, c.path);
    EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
    // Worked out from the row's own text, so a row can be edited without counting columns as long
    // as its marker still picks out the faulty spot.
    const auto [line, column] = PlaceOf(c.text, c.at, c.nth);
    EXPECT_EQ(problem.line, line) << problem.ToString();
    EXPECT_EQ(problem.column, column) << problem.ToString();
  }
}

TEST(ContentErrors, EveryProblemIsListedAndTheRestStillLoads) {
  // Three of the five values are faulty: "x" is not an integer, "Sad" is not a mood and "sped" is
  // not a field. The good "speed" and "label" stand between and after them, so stopping at the
  // first fault would lose both.
  const auto built = BuildContent(
      {{"t.json", ProbeFile(R"({"count": "x", "speed": 4, "mood": "Sad", "sped": 1, "label": "kept"})")}},
      ProbeRegistry());
  ASSERT_EQ(built.problems.size(), 3u) << built.ProblemText();
  EXPECT_EQ(built.problems[0].path, "P.Probe.count");
  EXPECT_EQ(built.problems[1].path, "P.Probe.mood");
  EXPECT_EQ(built.problems[2].path, "P.Probe.sped");
  // Faulty values keep their defaults; the good ones around them are set.
  const auto* probe = built.Find("P")->GetComponent<Probe>();
  EXPECT_EQ(probe->count, 0);
  EXPECT_EQ(probe->speed, 4.0f);
  EXPECT_EQ(probe->label, "kept");
}

TEST(ContentErrors, MessagesReadFileLineColumnPathAndWhat) {
  const auto built =
      BuildContent({{"content/levels.json", ProbeFile(R"({"mood": "Midle"})")}}, ProbeRegistry());
  ASSERT_EQ(built.problems.size(), 1u);
  // Compared whole, unlike the messages in the table, because the order of the parts and the
  // separators between them are what is tested.
  EXPECT_EQ(built.problems[0].ToString(),
            "content/levels.json:3:59: P.Probe.mood: unknown value \"Midle\" (expected one of Calm, Busy)");
}

TEST(ContentErrors, AMissingIdIsReportedOnceWithItsUses) {
  // a.json ends inside its list and cannot be parsed. b.json loads, but refers to "x" three times,
  // once in `object` and twice in `objects`, and nothing in it has that id.
  const auto built = BuildContent(
      {{"a.json", "{\"objects\": ["}, {"b.json", ProbeFile(R"({"object": "x", "objects": ["x", "x"]})")}},
      ProbeRegistry());
  // One problem for the broken file and one for all three uses together, placed at the first use.
  // The loader's problems come first, which puts a.json at index 0.
  ASSERT_EQ(built.problems.size(), 2u) << built.ProblemText();
  EXPECT_EQ(built.problems[0].file, "a.json");
  EXPECT_EQ(built.problems[1].path, "P.Probe.object");
  EXPECT_NE(built.problems[1].message.find("used 3 times"), std::string::npos);
  EXPECT_NE(built.problems[1].message.find("a.json did not load and may hold it"), std::string::npos);
}

TEST(ContentErrors, NoCutOfAFileCrashesTheLoader) {
  // Nested lists, a record, a reference and an escaped quote make the cuts fall inside many kinds
  // of token, even between the backslash and the quote it escapes.
  const std::string text = ProbeFile(
      R"({"count": 3, "mood": "Busy", "object": "m", "records": [{"label": "a\"b"}], "grid": [[1, 2]]})");
  // Goes from the empty text to the one that lacks only its last brace. That brace closes the
  // outermost object, so no cut is complete JSON and each must give at least one problem.
  for (size_t cut = 0; cut < text.size(); ++cut) {
    const auto built = BuildContent({{"t.json", text.substr(0, cut)}}, ProbeRegistry());
    EXPECT_FALSE(built.problems.empty()) << "cut at " << cut;
  }
  // The whole text loads cleanly, which shows that the problems above come from the cuts and not
  // from a fault in the text.
  EXPECT_TRUE(BuildContent({{"t.json", text}}, ProbeRegistry()).problems.empty());
}

TEST(ContentErrors, AMissingIdFoundPastTheProblemLimitLeavesTheListAsItIs) {
  // The first object fills the list with unknown fields; the second refers to nothing,
  // twice, when no more problems are taken. (Before, the count of its uses was written to
  // a problem past the end of the list, which the sanitizer build reports as a leak.)
  std::string unknown;
  // The number makes every key different, because a repeated key would be reported as written
  // twice instead of as an unknown field. There must be at least kMaxProblems of them, or the
  // missing id would still find room in the list; raising that limit above 250 means raising this
  // count too.
  for (int i = 0; i < 250; ++i) unknown += (i ? ", " : "") + std::string("\"zz") + std::to_string(i) + "\": 1";
  const std::string text = R"({"objects": [
{"name": "A", "components": [{"type": "Probe", "fields": {)" + unknown + R"(}}]},
{"name": "B", "components": [{"type": "Probe", "fields": {"object": "gone", "objects": ["gone"]}}]}
]})";
  // broken.json fails in the loader, whose problem is not counted against the builder's limit.
  const auto built = BuildContent({{"t.json", text}, {"broken.json", "{"}}, ProbeRegistry());
  // The loader's one, and the builder's up to the limit.
  ASSERT_EQ(built.problems.size(), engine::kMaxProblems + 1);
  // No stored problem may mention the missing id: its own entry came too late to be taken, and its
  // text must not end up on another problem.
  for (const ContentProblem& problem : built.problems) {
    EXPECT_EQ(problem.message.find("gone"), std::string::npos) << problem.ToString();
  }
}
