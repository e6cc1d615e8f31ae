#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/ContentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/ui/OverlayFixture.h"

using engine::Vector2;

namespace {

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
        {"type": "UiPanel", "fields": {"color": [0.1, 0.6, 0.3], "cornerRadius": 90}},
        {"type": "UiButton", "fields": {}},
        {"type": "UiLabel", "fields": {"text": "PLAY", "fontSize": 90, "color": [1, 1, 1]}}]}]}]})");
  if (!type.empty()) {
    const nlohmann::json changes = nlohmann::json::parse("{" + fields + "}");
    nlohmann::json& screen = content["objects"][0];
    for (nlohmann::json* object : {&screen, &screen["children"][0]}) {
      for (nlohmann::json& component : (*object)["components"]) {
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
  ASSERT_TRUE(built.problems.empty()) << built.ProblemText();
  EXPECT_TRUE(log.ErrorLines().empty());

  engine::GameObject* play = built.Find("Start Screen/Play");
  ASSERT_TRUE(play);
  auto* button = play->GetComponent<engine::UiButton>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  engine::Overlay& overlay = engine::Overlay::Of(*built.scene);
  const engine::PixelRect rect = *overlay.RectOf(*play);
  EXPECT_EQ(rect, (engine::PixelRect{{120, 147}, {420, 237}}));  // half of 600 × 180 at 0.2 up

  engine::Input::Of(*built.scene).Play(engine::PointerScript().Tap(0.0f, rect.Center()));
  built.scene->Frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);

  const engine::UiDrawList& list = overlay.BuildDrawList();
  ASSERT_EQ(list.quads.size(), 5u);  // the panel and four letters
  EXPECT_EQ(list.quads[0].cornerRadius, 45.0f);
  EXPECT_EQ(list.quads[1].color, (engine::UiColor{1, 1, 1, 1}));
}

TEST(UiContent, ValuesOutOfRangeAreReportedByFieldAndReplaced) {
  struct Case {
    const char* type;
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {"UiPanel", R"("opacity": 1.5)",
       R"(UiPanel on "Start Screen/Play": field "opacity" is 1.5; it must be from 0 to 1. Using 1.)"},
      {"UiPanel", R"("color": [1.2, 0, -1])",
       R"(UiPanel on "Start Screen/Play": field "color" is [1.2, 0, -1]; a colour is [red, green, blue], each from 0 to 1. Using [1, 0, 0].)"},
      {"UiPanel", R"("cornerRadius": -4)",
       R"(field "cornerRadius" is -4; it must be a number no smaller than 0. Using 0.)"},
      {"UiRect", R"("anchorMin": [-0.5, 0.2])",
       R"(UiRect on "Start Screen/Play": field "anchorMin" is [-0.5, 0.2]; it must be from 0 to 1. Using [0, 0.2].)"},
      {"UiRect", R"("anchorMax": [0.1, 0.2])",
       R"(field "anchorMax" is [0.1, 0.2]; no part of it may be below anchorMin's, which is [0.5, 0.2]. Using [0.5, 0.2].)"},
      {"UiLabel", R"("fontSize": -10)", R"(UiLabel on "Start Screen/Play": field "fontSize" is -10)"},
      {"UiButton", R"("pressedScale": 3)", R"(field "pressedScale" is 3; it must be from 0.5 to 1.5. Using 1.5.)"},
      {"UiScreen", R"("referenceSize": [0, 1920])",
       R"(UiScreen on "Start Screen": field "referenceSize" is [0, 1920]; both sides must be at least 1. Using [1080, 1920].)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::LogCapture log;
    const auto built = testing_support::BuildContent({{"screens.json", StartScreen(c.type, c.fields)}},
                                                     UiRegistry());
    EXPECT_TRUE(built.problems.empty()) << built.ProblemText();
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(c.message), std::string::npos) << log.ErrorLines()[0];
  }
}

TEST(UiContent, UnknownAlignmentsAreContentErrors) {
  const auto built = testing_support::BuildContent(
      {{"screens.json", StartScreen("UiLabel", R"("align": "Middle", "verticalAlign": "Center")")}},
      UiRegistry());
  const std::string text = built.ProblemText();
  EXPECT_NE(text.find(R"(unknown value "Middle" (expected one of Left, Center, Right))"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(unknown value "Center" (expected one of Top, Middle, Bottom))"), std::string::npos) << text;
}
