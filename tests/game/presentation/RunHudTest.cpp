#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "game/bot/AutoplayBot.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/UiController.h"
#include "game/presentation/CarriedCounter.h"
#include "game/presentation/RunHud.h"
#include "engine/ui/UiScreen.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The risers shown now: their texts and colours.
struct Shown {
  std::string text;
  engine::Vector3 color;
  const engine::GameObject* object;
};
std::vector<Shown> Risers(engine::Scene& scene) {
  std::vector<Shown> out;
  for (engine::Transform* root : scene.Roots()) {
    const auto* text = root->gameObject().GetComponent<engine::WorldText>();
    if (text && root->gameObject().ActiveInHierarchy() && root->gameObject().Name().starts_with("Carried Change")) {
      out.push_back({text->text, text->color, &root->gameObject()});
    }
  }
  return out;
}

// Starts the run (as START does) and lets the opening play until the runner runs.
PlayerController& StartRunning(engine::Scene& scene) {
  scene.Frame(kFrame);
  scene.FindObjectOfType<UiController>()->GameStart();
  PlayerController& runner = *PlayerController::instance(scene);
  for (int i = 0; i < 300 && !runner.running; ++i) scene.Frame(kFrame);
  return runner;
}

// The level's casualties, standing where it placed them.
std::vector<InjuredPerson*> Casualties(engine::Scene& scene) {
  std::vector<InjuredPerson*> people;
  for (engine::Transform* root : scene.Roots()) root->gameObject().GetComponentsInChildren(people, false);
  return people;
}

// Drops `person` onto the stretcher as a catch drops it: on the runner, then on its list.
void DropOnto(PlayerController& runner, InjuredPerson& person) {
  person.parentBody->SetParent(&runner.transform(), true);
  runner.Join(&person);
}

}  // namespace

// The default game's count of the casualties on the stretcher: two that join in one frame
// bump it and send one "+2" up; a throw of both drops it to 0 with a "−2" in red, a shake
// and a red flash of its panel, which die away in their time, and the risers go too.
TEST(CarriedCounter, CountsCatchesAndLossesAndShowsEachChange) {
  testing_support::PlayedGame g;
  PlayerController& runner = StartRunning(g.scene);
  CarriedCounter& counter = *g.scene.FindObjectOfType<CarriedCounter>();
  ASSERT_TRUE(runner.running);
  EXPECT_EQ(counter.label->text, "0");
  EXPECT_TRUE(Risers(g.scene).empty());
  const engine::Vector2 size = counter.box->size;
  const engine::Vector2 position = counter.box->position;
  const engine::Vector3 panel = counter.panel->color;

  // Two of the level's casualties dropped onto the stretcher in one frame, as a catch drops
  // each: on the runner, then on its list.
  const std::vector<InjuredPerson*> people = Casualties(g.scene);
  ASSERT_GE(people.size(), 2u);
  for (int i = 0; i < 2; ++i) DropOnto(runner, *people[i]);
  g.scene.Frame(kFrame);
  EXPECT_EQ(counter.label->text, "2");
  EXPECT_EQ(counter.LastGain(), 2);
  std::vector<Shown> risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 1u);
  EXPECT_EQ(risers[0].text, "+2");
  EXPECT_EQ(risers[0].color, counter.gainColor);
  {
    // Over a dark outline of the same text, so that it reads over any floor: copies around it
    // on the plane it faces the camera in, a little farther away, so they draw first.
    std::vector<engine::WorldText*> texts;
    risers[0].object->GetComponentsInChildren(texts);
    ASSERT_EQ(texts.size(), 1u + CarriedCounter::kOutline);
    const engine::Camera* camera = engine::Camera::Main(g.scene);
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 forward = camera->transform().Rotation() * engine::math::kForward;
    const engine::Vector3 centre = texts[0]->transform().Position();
    engine::Vector3 sum(0.0f);
    for (size_t i = 1; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i]->text, "+2");
      EXPECT_EQ(texts[i]->color, counter.outlineColor);
      const engine::Vector3 offset = texts[i]->transform().Position() - centre;
      EXPECT_GT(glm::dot(offset, forward), 0.0f) << "behind the number";
      const engine::Vector3 across = offset - forward * glm::dot(offset, forward);
      EXPECT_NEAR(glm::length(across), counter.outlineWidth, 1e-3f);
      sum += across;
    }
    EXPECT_LT(glm::length(sum), 1e-3f) << "all the way around it";
  }
  g.scene.Frame(kFrame);
  EXPECT_GT(counter.box->size.x, size.x) << "the count swells";
  for (int i = 0; i < 60; ++i) g.scene.Frame(kFrame);
  EXPECT_EQ(counter.box->size, size) << "and settles";
  EXPECT_TRUE(Risers(g.scene).empty()) << "the riser has risen and gone";

  runner.ThrowToSky();
  g.scene.Frame(kFrame);
  EXPECT_EQ(counter.label->text, "0");
  EXPECT_EQ(counter.LastLoss(), 2);
  risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 1u);
  EXPECT_EQ(risers[0].text, "\u22122");
  EXPECT_EQ(risers[0].color, counter.lossColor);
  g.scene.Frame(kFrame);
  EXPECT_NE(counter.box->position, position) << "the count shakes";
  EXPECT_GT(counter.panel->color.x, panel.x + 0.3f) << "its panel flashes red";
  for (int i = 0; i < 60; ++i) g.scene.Frame(kFrame);
  EXPECT_EQ(counter.box->position, position);
  EXPECT_EQ(counter.panel->color, panel);
  EXPECT_TRUE(Risers(g.scene).empty());
}

// Catches in quick succession add up in one riser that pops again where it started, so a
// run of them reads "+3" low over the pile instead of a column climbing out of the view; a
// catch after the riser is halfway through its time, or a loss, sends one of its own.
TEST(CarriedCounter, CatchesInQuickSuccessionAddUpInOneRiser) {
  testing_support::PlayedGame g;
  PlayerController& runner = StartRunning(g.scene);
  CarriedCounter& counter = *g.scene.FindObjectOfType<CarriedCounter>();
  ASSERT_TRUE(runner.running);
  const std::vector<InjuredPerson*> people = Casualties(g.scene);
  ASSERT_GE(people.size(), 4u);
  size_t next = 0;
  const auto catchOne = [&] {
    DropOnto(runner, *people[next++]);
    g.scene.Frame(kFrame);
  };
  const auto heightOf = [&](const Shown& riser) {
    return riser.object->transform().Position().y - runner.transform().Position().y;
  };
  const int quick = static_cast<int>(0.2f * counter.popSeconds / static_cast<float>(kFrame));

  catchOne();
  std::vector<Shown> risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 1u);
  const float start = heightOf(risers[0]);
  for (int i = 0; i < 2; ++i) {
    for (int f = 0; f < quick; ++f) g.scene.Frame(kFrame);
    catchOne();
  }
  risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 1u);
  EXPECT_EQ(risers[0].text, "+3");
  EXPECT_NEAR(heightOf(risers[0]), start, 0.1f) << "popped again where it started";

  const int late = static_cast<int>(0.6f * counter.popSeconds / static_cast<float>(kFrame));
  for (int f = 0; f < late; ++f) g.scene.Frame(kFrame);
  catchOne();
  risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 2u);
  EXPECT_EQ(risers[0].text == "+1" ? risers[1].text : risers[0].text, "+3");

  runner.ThrowToSky();
  g.scene.Frame(kFrame);
  risers = Risers(g.scene);
  ASSERT_EQ(risers.size(), 3u);
  EXPECT_EQ(std::count_if(risers.begin(), risers.end(), [](const Shown& r) { return r.text == "\u22124"; }), 1);
}

// The run's bar and the count under it stand aside for the finish line's banner: as the
// runner comes up to the finish, the banner passes behind each on the screen, and each fades
// out over its time while it is there and is whole again once the banner has gone by.
TEST(RunHud, TheBarAndTheCountFadeWhileTheFinishBannerIsBehindThem) {
  testing_support::PlayedGame g;
  g.scene.Frame(kFrame);
  AutoplayBot bot(g.scene, 60.0);
  bot.restart = false;
  RunHud& hud = *g.scene.FindObjectOfType<RunHud>();
  ASSERT_EQ(hud.aside.size(), 2u);
  const int fadeFrames = static_cast<int>(std::ceil(hud.barFadeSeconds / kFrame));
  std::vector<int> behind(2, 0), clear(2, 0), framesBehind(2, 0);
  std::optional<AutoplayBot::LevelResult> result;
  for (int frame = 0; frame < 60 * 60 && !result; ++frame) {
    g.scene.Frame(kFrame);
    result = bot.AfterFrame();
    if (!hud.screen->IsShown()) continue;
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(hud.aside[i]->Name());
      if (hud.BannerBehind(i)) {
        ++framesBehind[i];
        clear[i] = 0;
        if (++behind[i] > fadeFrames) {
          EXPECT_EQ(hud.AsideOpacity(i), 0.0f) << "frame " << frame;
        }
      } else {
        behind[i] = 0;
        if (++clear[i] > fadeFrames) {
          EXPECT_EQ(hud.AsideOpacity(i), 1.0f) << "frame " << frame;
        }
      }
    }
  }
  ASSERT_TRUE(result);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GT(framesBehind[i], fadeFrames) << hud.aside[i]->Name() << ": the banner never passed behind it";
  }
}
