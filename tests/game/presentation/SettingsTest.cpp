// The player's settings: kept beside the preference file whatever clears that, read back by
// the next launch, and what they change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/PointerScript.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiSlider.h"
#include "game/common/Common.h"
#include "game/common/Settings.h"
#include "game/flow/LevelController.h"
#include "game/flow/SettingsMenu.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInputController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

testing_support::ContentTexts DeletingAll() {
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  for (engine::Json& object : texts.File("levels.json")["objects"]) {
    for (engine::Json& component : object["components"]) {
      if (component["type"] == "LevelController") component["fields"]["deleteAll"] = true;
    }
  }
  return texts;
}

// A launch of the game over the preference file in `dir`.
struct Launch {
  GameContent content;
  engine::PrefStore prefs;
  engine::Scene scene{&prefs};
  Launch(const testing_support::ContentTexts& texts, const testing_support::TempDir& dir)
      : content(GameContent::FromTexts(texts.Dumped())), prefs(dir.File("prefs.json")) {
    EXPECT_TRUE(content.Ok()) << content.ProblemText();
    content.ApplyLayers(scene);
    scene.Load(content.Builder());
    scene.Frame(kFrame);
  }
};

TEST(Settings, SurviveAContinueThatClearsThePreferencesAndTheNextLaunch) {
  testing_support::TempDir dir;
  const testing_support::ContentTexts texts = DeletingAll();
  {
    Launch first(texts, dir);
    Settings& settings = Settings::Of(first.scene);
    settings.SetMusicVolume(0.25f);
    settings.SetVibration(false);
    settings.SetSensitivity(1.5f);
    settings.SetQuality("low");
    first.prefs.SetInt(LevelController::kLevelIndexKey, 2);
    first.scene.RequestReload();  // CONTINUE
    first.scene.Frame(kFrame);
    first.scene.Frame(kFrame);
    EXPECT_FALSE(first.prefs.HasKey(LevelController::kLevelIndexKey));  // the store was cleared
    EXPECT_FLOAT_EQ(Settings::Of(first.scene).MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Of(first.scene).Volume(engine::AudioBus::Music), 0.25f);
  }
  Launch second(texts, dir);
  const Settings& settings = Settings::Of(second.scene);
  EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.25f);
  EXPECT_FALSE(settings.Vibration());
  EXPECT_FALSE(engine::AudioSystem::Of(second.scene).Haptics());
  EXPECT_FLOAT_EQ(settings.Sensitivity(), 1.5f);
  EXPECT_EQ(settings.Quality(), "low");
  EXPECT_EQ(Settings::FileBeside(dir.File("prefs.json")), dir.File("settings.json"));
}

TEST(Settings, AWrongValueIsTheDefaultAndAnOutOfRangeOneIsBroughtInside) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("settings.json"),
                             R"({"musicVolume": "loud", "effectsVolume": 7, "steeringSensitivity": 0.01, "future": [1]})");
  engine::LogCapture log;
  engine::PrefStore prefs(dir.File("prefs.json"));
  engine::Scene scene(&prefs);
  const Settings& settings = Settings::Of(scene);
  EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.7f);
  EXPECT_TRUE(log.HasError("\"musicVolume\""));
  EXPECT_FLOAT_EQ(settings.EffectsVolume(), 1.0f);
  EXPECT_FLOAT_EQ(settings.Sensitivity(), Settings::kMinSensitivity);
}

TEST(Settings, APreferenceTheGameDoesNotKnowSurvivesItsSave) {
  testing_support::TempDir dir;
  const nlohmann::json future = {{"unlocked", {1, 2, "three"}}, {"volume", 0.5}, {"name", "x"}, {"big", 1e300}};
  testing_support::WriteFile(dir.File("prefs.json"), nlohmann::json{{"levelIndex", 0}, {"future", future}}.dump());
  {
    Launch game(testing_support::ContentTexts::Default(), dir);
    LevelController::instance(game.scene)->LevelUp();  // the game saves the next level
  }
  const nlohmann::json saved = nlohmann::json::parse(testing_support::ReadFile(dir.File("prefs.json")));
  EXPECT_EQ(saved["future"], future);
  EXPECT_EQ(saved["levelIndex"], 1);
}

// A finger held on a slider reports its place every frame; the settings change (and their
// file is written) only when the value they store moves: once for a volume held still, and
// once for a steering factor held between two of its steps, which the screen rounds to one.
TEST(Settings, ASliderHeldStillChangesThemOnce) {
  testing_support::PlayedGame g;
  g.scene.Frame(kFrame);
  SettingsMenu& menu = *g.scene.FindObjectOfType<SettingsMenu>();
  menu.Show();
  g.scene.Frame(kFrame);
  int changes = 0;
  Settings::Of(g.scene).changed.Add([&changes] { ++changes; });
  struct Case {
    const char* what;
    engine::UiSlider* slider;
    float fraction;
  };
  const Case cases[] = {
      {"music", menu.music.Get(), 0.33f},
      {"steering, between two steps", menu.sensitivity.Get(), 0.61f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.slider, nullptr);
    const auto rect = engine::Overlay::Of(g.scene).RectOf(c.slider->gameObject());
    ASSERT_TRUE(rect);
    const engine::Vector2 at(rect->min.x + c.fraction * (rect->max.x - rect->min.x), rect->Center().y);
    changes = 0;
    engine::Input::Of(g.scene).Play(engine::PointerScript().Press(0.0f, at).Release(0.5f));
    for (int frame = 0; frame < 30; ++frame) g.scene.Frame(kFrame);
    EXPECT_EQ(changes, 1);
  }
}

TEST(Settings, SensitivityScalesTheDragAndOneLeavesItExact) {
  float moved[3] = {0, 0, 0};
  const float factors[3] = {1.0f, 2.0f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    testing_support::PlayedGame g;
    g.scene.Frame(kFrame);
    Settings::Of(g.scene).SetSensitivity(factors[i]);
    PlayerController* runner = PlayerController::instance(g.scene);
    runner->gameObject().SetActive(true);  // as the opening drive shows it
    g.scene.Frame(kFrame);
    runner->inputStart = true;
    runner->moveDistance = 0.0f;
    PlayerInputController::instance(g.scene)->hand.Invoke({20.0f, 0.0f, 0.0f});  // a drag
    moved[i] = runner->moveDistance;
  }
  // At 1 the runner's own rule: the drag's share of the screen, by the track, times speedHand.
  testing_support::PlayedGame g;
  g.scene.Frame(kFrame);
  PlayerController* runner = PlayerController::instance(g.scene);
  const float rule = Helper::Common::TouchMoveDistance(g.scene.screen(), 20.0f, runner->TrackWidth(), runner->speedHand);
  EXPECT_EQ(moved[0], rule);
  EXPECT_FLOAT_EQ(moved[1], 2.0f * moved[0]);
  EXPECT_FLOAT_EQ(moved[2], 0.5f * moved[0]);
}

}  // namespace
