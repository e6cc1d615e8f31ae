/*
 * Checks how UI screens described in JSON content load, lay out, draw and respond to input, and
 * how bad values in them are reported. The tests work from one start-screen document, in which a
 * single component's fields can be swapped for the case at hand, built with a registry that holds
 * the UI types. Values the loader refuses are looked for in the build's problems, while values
 * refused later, as a component wakes, are looked for in the captured log. A captured log
 * therefore has to exist before the build it watches.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/ContentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/ui/OverlayFixture.h"

using engine::Vector2;

namespace {

// The registry is filled on the first call and then shared by the tests as const, so no test can
// change the types another one sees.
const engine::ContentRegistry& UiRegistry() {
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    engine::RegisterUiTypes(r);
    return r;
  }();
  return registry;
}

// A start screen with one button; `fields` (a JSON object's members) override those of the
// `type` component.
std::string StartScreen(const std::string& type = "", const std::string& fields = "") {
  nlohmann::json content = nlohmann::json::parse(R"({"objects": [
    {"id": "screen.start", "name": "Start Screen", "components": [{"type": "UiScreen", "fields": {}}],
     "children": [
      {"id": "button.play", "name": "Play", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "size": [600, 180]}},
        {"type": "UiLandscapeRect", "fields": {"anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "size": [600, 180]}},
        {"type": "UiPanel", "fields": {"color": [0.1, 0.6, 0.3], "cornerRadius": 90}},
        {"type": "UiButton", "fields": {}},
        {"type": "UiLabel", "fields": {"text": "PLAY", "fontSize": 90, "color": [1, 1, 1]}}]}]}]})");
  // With no type named, the document stays as written above and `fields` is ignored.
  if (!type.empty()) {
    const nlohmann::json changes = nlohmann::json::parse("{" + fields + "}");
    nlohmann::json& screen = content["objects"][0];
    // Both the screen object and its button child are searched, so a type on either can be
    // overridden. A type that neither has changes nothing, and the test would run on the default
    // screen.
    for (nlohmann::json* object : {&screen, &screen["children"][0]}) {
      for (nlohmann::json& component : (*object)["components"]) {
        // The update replaces whole members by key and keeps the others: a new anchorMax leaves
        // anchorMin and size as they were.
        if (component["type"] == type) component["fields"].update(changes);
      }
    }
  }
  return content.dump();
}

}  // namespace

TEST(UiContent, AScreenFromContentLaysOutAndClicks) {
  engine::LogCapture log;
  const auto built = testing_support::BuildContent({{"screens.json", StartScreen()}}, UiRegistry());
  testing_support::ScreenSize screen(*built.scene, 540, 960);
  // Stops the test here, since the lines below dereference what the build should have produced.
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  EXPECT_TRUE(log.ErrorLines().empty());

  engine::GameObject* play = built.Find("Start Screen/Play");
  ASSERT_TRUE(play);
  auto* button = play->GetComponent<engine::UiButton>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  engine::Overlay& overlay = engine::Overlay::Of(*built.scene);
  const engine::PixelRect rect = *overlay.RectOf(*play);
  // Across, the centre is 0.5 × 540 = 270, give or take 150; up, it is 0.2 × 960 = 192, give or
  // take 45.
  EXPECT_EQ(rect, (engine::PixelRect{{120, 147}, {420, 237}}));  // half of 600 × 180 at 0.2 up

  engine::Input::Of(*built.scene).Play(engine::PointerScript().Tap(0.0f, rect.Center()));
  // One frame is enough for the whole tap, press and release, to count as a click.
  built.scene->Frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);

  const engine::UiDrawList& list = overlay.BuildDrawList();
  ASSERT_EQ(list.quads.size(), 5u);  // the panel and four letters
  // The radius scales with the layout: 90 in the content is 45 on this half-size screen. The
  // panel's quad comes before the letters, which are drawn over it.
  EXPECT_EQ(list.quads[0].cornerRadius, 45.0f);
  // The content gives three colour numbers; the fourth, alpha, comes out as 1.
  EXPECT_EQ(list.quads[1].color, (engine::UiColor{1, 1, 1, 1}));
}

// A value outside its field's own range never loads: the problem names the field's place.
TEST(UiContent, ValuesOutOfTheirFieldsRangeAreContentProblems) {
  struct Case {
    const char* type;
    const char* fields;
    // Object path, component type and field, joined by dots. UiScreen sits on the root object, so
    // its paths have no "/Play".
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"UiPanel", R"("opacity": 1.5)", "Start Screen/Play.UiPanel.opacity", "expected a number from 0 to 1, got 1.5"},
      {"UiPanel", R"("color": [1.2, 0, -1])", "Start Screen/Play.UiPanel.color",
       "with every number from 0 to 1, got [1.2, 0, -1]"},
      {"UiPanel", R"("cornerRadius": -4)", "Start Screen/Play.UiPanel.cornerRadius", "of at least 0, got -4"},
      {"UiRect", R"("anchorMin": [-0.5, 0.2])", "Start Screen/Play.UiRect.anchorMin",
       "with every number from 0 to 1, got [-0.5, 0.2]"},
      {"UiLabel", R"("fontSize": -10)", "Start Screen/Play.UiLabel.fontSize", "of at least 0, got -10"},
      {"UiButton", R"("pressedScale": 3)", "Start Screen/Play.UiButton.pressedScale", "from 0.5 to 1.5, got 3"},
      {"UiScreen", R"("referenceSize": [0, 1920])", "Start Screen.UiScreen.referenceSize",
       "with every number of at least 1, got [0, 1920]"},
      {"UiScreen", R"("landscapeSize": [-1, 1080])", "Start Screen.UiScreen.landscapeSize",
       "with every number of at least 0, got [-1, 1080]"},
      {"UiLandscapeRect", R"("anchorMax": [1.5, 0.2])", "Start Screen/Play.UiLandscapeRect.anchorMax",
       "with every number from 0 to 1, got [1.5, 0.2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const auto built = testing_support::BuildContent({{"screens.json", StartScreen(c.type, c.fields)}},
                                                     UiRegistry());
    // One problem per field, not per number: the colour [1.2, 0, -1] has two numbers out of range
    // and still counts once.
    ASSERT_EQ(built.problems.size(), 1u) << built.ProblemText();
    EXPECT_EQ(built.problems[0].path, c.path);
    // Only a part of the message is compared, so its remaining wording may change.
    EXPECT_NE(built.problems[0].message.find(c.message), std::string::npos) << built.ProblemText();
  }
}

// What no single field's range can say is checked as the component wakes, reported by field
// and replaced; values that code sets are held to the fields' ranges the same way.
TEST(UiContent, RulesBetweenFieldsAndCodeSetValuesAreReportedAsTheyWakeAndReplaced) {
  {
    engine::LogCapture log;
    const auto built = testing_support::BuildContent(
        {{"screens.json", StartScreen("UiRect", R"("anchorMax": [0.1, 0.2])")}}, UiRegistry());
    // Each anchor is within 0 to 1 by itself, so loading finds nothing wrong. Only x breaks the
    // rule between them, 0.1 against 0.5, and is raised to 0.5; the equal y of 0.2 is allowed.
    EXPECT_TRUE(built.problems.empty()) << built.ProblemText();
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(
                  R"(UiRect on "Start Screen/Play": field "anchorMax" is [0.1, 0.2]; no part of it may be below anchorMin's, which is [0.5, 0.2]. Using [0.5, 0.2].)"),
              std::string::npos)
        << log.ErrorLines()[0];
  }
  engine::Scene scene;
  // A fresh capture, so the count below leaves out the error from the block above.
  engine::LogCapture log;
  engine::UiPanel* panel = nullptr;
  {
    // The panel wakes when this build ends with its block, not in AddComponent, so the opacity set
    // in between is what the check sees. Read before the block closes, it would still be 5.
    auto build = scene.Build();
    panel = &scene.CreateObject("Card").AddComponent<engine::UiPanel>();
    panel->opacity = 5.0f;
  }
  EXPECT_EQ(panel->opacity, 1.0f);
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_NE(log.ErrorLines()[0].find(R"(UiPanel on "Card")"), std::string::npos) << log.ErrorLines()[0];
  EXPECT_NE(log.ErrorLines()[0].find("opacity"), std::string::npos) << log.ErrorLines()[0];
}

// Each value is valid for the other field: "Middle" is a vertical alignment and "Center" a
// horizontal one. Both must be reported from the same component, so the first bad field may not
// hide the second.
TEST(UiContent, UnknownAlignmentsAreContentErrors) {
  const auto built = testing_support::BuildContent(
      {{"screens.json", StartScreen("UiLabel", R"("align": "Middle", "verticalAlign": "Center")")}},
      UiRegistry());
  const std::string text = built.ProblemText();
  EXPECT_NE(text.find(R"(unknown value "Middle" (expected one of Left, Center, Right))"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(unknown value "Center" (expected one of Top, Middle, Bottom))"), std::string::npos) << text;
}
