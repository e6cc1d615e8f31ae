/*
 * Feeds short JSON texts through the content builder and compares the resulting scene, layer
 * table, physics settings and problem list with what was authored. The tests use Probe, a
 * component with many kinds of fields, or real physics components where settings must reach the
 * world. Most first assert that the problem list is empty, so that a parse or reference error is
 * shown as text before any object is looked up. Several split the content over two files, since
 * ids, layers and settings are shared between the files of one build.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/Probe.h"
#include "tests/engine/content/ProbeRegistry.h"

using engine::GameObject;
using engine::Vector3;
using testing_support::BuildContent;
using testing_support::ProbeRegistry;

namespace {

// Compares by component with a tolerance, because positions that pass through a rotation pick up
// rounding errors.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// One Probe gets a value for each kind of field: numbers, vectors, layer masks, enums, references,
// nested records and lists. The references cover an object by id, a child by path, and a component
// by its own id.
TEST(ContentBuilder, SetsEveryKindOfFieldBeforeTheComponentWakes) {
  const auto built = BuildContent({{"t.json", R"({
    "layers": {"Player": 8, "Water": 4},
    "objects": [
      {"id": "p", "name": "P", "components": [{"type": "Probe", "id": "probe", "fields": {
        "flag": true, "count": -12, "speed": 2, "label": "hi", "size": [1, 2],
        "offset": [1, 2, 3], "turn": [0, 90, 0], "mask": ["Player", "Water"], "mood": "Busy",
        "object": "m", "where": "m/Child", "other": "probe", "marker": "m",
        "record": {"label": "r", "inner": {"count": 4, "weights": [0.5, 1], "target": null}},
        "numbers": [3, 1, 2], "records": [{"label": "a"}, {"label": "b"}],
        "grid": [[1], [], [2, 3]], "objects": ["m", "m/Child"]}}]},
      {"id": "m", "name": "M", "children": [{"name": "Child"}], "components": [{"type": "Marker"}]},
      {"name": "Q", "components": [{"type": "Probe", "fields": {"mask": -1}}]}
    ]})"}},
                                  ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  GameObject* m = built.Find("M");
  GameObject* child = built.Find("M/Child");
  const auto* probe = built.Find("P")->GetComponent<Probe>();
  ASSERT_TRUE(m && child && probe);

  // Holds the count as it was when the component woke; a builder that set fields afterwards would
  // leave another value here.
  EXPECT_EQ(probe->countAtAwake, -12);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->speed, 2.0f);
  EXPECT_EQ(probe->label, "hi");
  EXPECT_EQ(probe->size, engine::Vector2(1, 2));
  EXPECT_EQ(probe->offset, Vector3(1, 2, 3));
  EXPECT_NEAR(engine::math::Yaw(probe->turn), 90.0f, 1e-3f);
  // Layer names become bits by their number: Player is 8 and Water is 4, so the mask is 256 + 16 =
  // 272.
  EXPECT_EQ(probe->mask.bits, (1u << 8) | (1u << 4));
  EXPECT_EQ(probe->mood, Mood::Busy);
  EXPECT_EQ(probe->object.Get(), m);
  // The same kind of path serves different field types: m/Child gives a Transform here and a
  // GameObject in the objects list.
  EXPECT_EQ(probe->where.Get(), &child->transform());
  EXPECT_EQ(probe->other.Get(), probe);
  // The reference names the object m, and the field's type picks the Marker component on it.
  EXPECT_EQ(probe->marker.Get(), m->GetComponent<Marker>());
  EXPECT_EQ(probe->record.inner.count, 4);
  EXPECT_EQ(probe->record.inner.weights, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(probe->numbers, (std::vector<int32_t>{3, 1, 2}));
  ASSERT_EQ(probe->records.size(), 2u);
  EXPECT_EQ(probe->records[1].label, "b");
  EXPECT_EQ(probe->grid, (std::vector<std::vector<int32_t>>{{1}, {}, {2, 3}}));
  ASSERT_EQ(probe->objects.size(), 2u);
  EXPECT_EQ(probe->objects[1].Get(), child);
  // A mask may also be written as a number; -1 sets all 32 bits.
  EXPECT_EQ(built.Find("Q")->GetComponent<Probe>()->mask.bits, 0xFFFFFFFFu);
}

TEST(ContentBuilder, PlacesObjectsAsAuthored) {
  const auto built = BuildContent({{"t.json", R"({
    "layers": {"Player": 8},
    "objects": [
      {"name": "Root", "tag": "Static", "layer": "Player", "position": [1, 2, 3],
       "rotation": [0, 90, 0], "scale": [2, 2, 2], "active": false,
       "components": [{"type": "Probe", "enabled": false}],
       "children": [{"name": "A", "layer": 3, "position": [0, 0, 1]}, {"name": "B"}]}
    ],
    "templates": [{"name": "T", "children": [{"name": "Inside"}]}]})"}},
                                  ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  GameObject* root = built.Find("Root");
  GameObject* a = built.Find("Root/A");
  ASSERT_TRUE(root && a);
  EXPECT_EQ(root->Tag(), "Static");
  // The root gives its layer by name and the child by number, and the child's own layer is not
  // replaced by its parent's.
  EXPECT_EQ(root->Layer(), 8);
  EXPECT_EQ(a->Layer(), 3);
  EXPECT_FALSE(root->ActiveSelf());
  // The child keeps its own active flag; it is inactive in the hierarchy only because its parent
  // is.
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_FALSE(a->ActiveInHierarchy());
  EXPECT_FALSE(root->GetComponent<Probe>()->IsEnabled());
  EXPECT_EQ(root->transform().ChildCount(), 2);
  EXPECT_EQ(root->transform().GetChild(1)->gameObject().Name(), "B");
  // One unit forward of a parent turned right by 90° and scaled 2: two units along +x.
  ExpectNear(a->transform().Position(), Vector3(3, 2, 3));
  // Only what is listed under templates is marked as a template, and the mark reaches the children
  // too.
  EXPECT_FALSE(root->IsTemplate());
  ASSERT_TRUE(built.Find("T/Inside"));
  EXPECT_TRUE(built.Find("T/Inside")->IsTemplate());
}

// The first file refers to ids that the second one defines, so references cannot be resolved until
// both are read. Scene objects may point at a template, or at a component on a template's child.
TEST(ContentBuilder, ReferencesResolveAcrossFilesBetweenObjectsAndTemplates) {
  const auto built = BuildContent(
      {{"a.json", R"({"objects": [{"name": "User", "components": [{"type": "Probe",
          "fields": {"object": "crate", "marker": "crate/Lid", "other": "b.probe"}}]}]})"},
       {"b.json", R"({"objects": [{"name": "Other", "components": [{"type": "Probe", "id": "b.probe"}]}],
          "templates": [{"id": "crate", "name": "Crate",
            "children": [{"name": "Lid", "components": [{"type": "Marker"}]}]}]})"}},
      ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  const auto* user = built.Find("User")->GetComponent<Probe>();
  EXPECT_EQ(user->object.Get(), built.Find("Crate"));
  EXPECT_EQ(user->marker.Get(), built.Find("Crate/Lid")->GetComponent<Marker>());
  EXPECT_EQ(user->other.Get(), built.Find("Other")->GetComponent<Probe>());
}

// A reference that stays inside the template must point into the copy after instantiation;
// otherwise every copy would act on the template's own objects.
TEST(ContentBuilder, ATemplatesReferencesIntoItselfFollowItsCopies) {
  const auto built = BuildContent({{"t.json", R"({"templates": [{"id": "t", "name": "T",
      "components": [{"type": "Probe", "fields": {"where": "t/Hand", "object": "t"}}],
      "children": [{"name": "Hand"}]}]})"}},
                                  ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  GameObject& copy = built.scene->Instantiate(*built.Find("T"));
  const auto* probe = copy.GetComponent<Probe>();
  EXPECT_EQ(probe->where.Get(), copy.transform().Find("Hand"));
  EXPECT_EQ(probe->object.Get(), &copy);
}

// The second file ignores collisions between layers that the first one names, so the names must be
// gathered from both before the pairs are read.
TEST(ContentBuilder, LayersAndTheCollisionMatrixComeFromEveryFile) {
  const auto built = BuildContent(
      {{"a.json", R"({"layers": {"Player": 8, "Casualty": 9}})"},
       {"b.json", R"({"layers": {"Ground": 0}, "ignoreCollisions": [["Casualty", "Player"], [9, 9]]})"}},
      ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  const engine::LayerTable& layers = built.content->Layers();
  EXPECT_EQ(layers.Find("Casualty"), 9);
  EXPECT_EQ(layers.Name(0), "Ground");
  // Neither file names this layer, and the table adds no name of its own.
  EXPECT_FALSE(layers.Find("Default"));
  // A pair is written once but holds in both directions, whichever order it was given in.
  EXPECT_FALSE(layers.Collides(8, 9));
  EXPECT_FALSE(layers.Collides(9, 8));
  // The pair [9, 9] turns off collisions within one layer, and uses numbers in place of names.
  EXPECT_FALSE(layers.Collides(9, 9));
  // Pairs that are not listed still collide, including a layer with itself.
  EXPECT_TRUE(layers.Collides(8, 8));
  EXPECT_TRUE(layers.Collides(0, 9));
}

TEST(ContentBuilder, PhysicsSettingsComeFromOneFileAndReachTheWorldBeforeAnythingWakes) {
  // Only the two component types that the content uses are registered, without any Probe.
  engine::ContentRegistry registry;
  registry.AddComponent<engine::BoxCollider>();
  registry.AddComponent<engine::Rigidbody>();
  const auto built = BuildContent(
      {{"a.json", R"({"physics": {"gravity": [0, -5, 0], "substeps": 3, "solverIterations": 20,
                                  "defaultMaxDepenetrationVelocity": 4}})"},
       {"b.json", R"({"objects": [{"name": "Crate", "components": [{"type": "BoxCollider"},
                                                                  {"type": "Rigidbody"}]}]})"}},
      registry);
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  const engine::PhysicsSettings& settings = engine::PhysicsWorld::Of(*built.scene).Settings();
  EXPECT_EQ(settings.gravity, engine::Vector3(0, -5, 0));
  EXPECT_EQ(settings.substeps, 3);
  EXPECT_EQ(settings.solverIterations, 20);
  // The crate entered the world with the content's default, not the engine's.
  EXPECT_FLOAT_EQ(built.Find("Crate")->GetComponent<engine::Rigidbody>()->MaxDepenetrationVelocity(), 4.0f);

  // Settings given in two files are not merged: the second is reported as a problem against its
  // own file, and the first keeps its values.
  const auto twice = BuildContent({{"a.json", R"({"physics": {"substeps": 2}})"},
                                   {"b.json", R"({"physics": {"substeps": 4}})"}},
                                  registry);
  ASSERT_EQ(twice.problems.size(), 1u) << twice.ProblemText();
  EXPECT_EQ(twice.problems[0].file, "b.json");
  EXPECT_NE(twice.problems[0].message.find("given in a.json already"), std::string::npos);
  EXPECT_EQ(twice.content->Physics().substeps, 2);  // the first file's stand
}

// Checks that a problem found after building can still be traced to its line and column in the
// JSON. The text is split over two lines so that the line number is tested as well, and changing
// its spacing changes the expected columns.
TEST(ContentBuilder, OriginsPointChecksAtTheAuthoredField) {
  const std::string text = R"({"objects": [{"name": "P",
  "components": [{"type": "Probe", "fields": {"records": [{"label": "a"}, {"label": "b"}]}}]}]})";
  const auto built = BuildContent({{"t.json", text}}, ProbeRegistry());
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  const auto* probe = built.Find("P")->GetComponent<Probe>();
  // The field is given as a slash-separated path, while the message prints it with the object and
  // component names and the index in brackets. Column 76 is where the key "label" of the second
  // record starts, not its value.
  const engine::ContentProblem written = built.origins.ProblemAt(*probe, "/records/1/label", "bad");
  EXPECT_EQ(written.ToString(), "t.json:2:76: P.Probe.records[1].label: bad");
  // A field the content leaves out is placed at the nearest part that it writes.
  const engine::ContentProblem absent = built.origins.ProblemAt(*probe, "/records/1/inner/count", "bad");
  // The path still names the whole field asked for, although inner and count are not in the text;
  // only the position falls back, to the brace at column 75 that opens the second record.
  EXPECT_EQ(absent.path, "P.Probe.records[1].inner.count");
  EXPECT_EQ(absent.line, 2);
  EXPECT_EQ(absent.column, 75);
}
