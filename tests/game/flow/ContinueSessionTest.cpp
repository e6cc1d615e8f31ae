#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiScreen.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/generation/LevelDump.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "game/bot/AutoplayBot.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/RenderScenes.h"

// A player's session: the bot plays the first levels one after the other, tapping START
// and then CONTINUE on each game-over screen, as a player does. Every level it reaches
// through CONTINUE must be the level as it is when started on its own (`play --level N`)
// and as `dump-level N` builds it: the same objects in the same places, nothing of the
// level before (no object, no pooled copy left shown, no delayed call or routine waiting),
// and the same picture.

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A window's first frame of a level is a long one: it measures the frame before, in which
// the reload built the level's objects (or the start-up loaded it). Long enough for a
// physics step in the frame that lays the level.
constexpr double kFirstFrame = 0.05;
constexpr uint32_t kRunSeed = 7;
constexpr int kWidth = 180;  // a small phone-shaped picture: cheap to draw, enough to compare
constexpr int kHeight = 320;

// A level at its start screen, the frame it was built in.
struct LevelAtStart {
  int level = -1;
  std::vector<std::string> objects;  // every live object: path, shown, place, turn
  std::string dump;                  // as dump-level prints it
  size_t tweens = 0;                 // delayed calls and eased moves waiting
  size_t routines = 0;
  engine::Image picture;
};

std::string Line(const engine::Transform& t) {
  std::string path;
  for (const engine::Transform* p = &t; p; p = p->Parent()) path = "/" + p->gameObject().Name() + path;
  const engine::Vector3 at = t.Position();
  const engine::Vector3 turn = t.EulerAngles();
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, " %s (%.3f %.3f %.3f) (%.1f %.1f %.1f)",
                t.gameObject().ActiveInHierarchy() ? "shown" : "hidden", static_cast<double>(at.x),
                static_cast<double>(at.y), static_cast<double>(at.z), static_cast<double>(turn.x),
                static_cast<double>(turn.y), static_cast<double>(turn.z));
  return path + numbers;
}

std::string Dump(engine::Scene& scene) {
  const auto* controller = scene.FindObjectOfType<LevelController>();
  if (!controller || controller->builtIndex < 0) return "(no level built)";
  const auto index = static_cast<size_t>(controller->builtIndex);
  return LevelDump::Write(controller->builtIndex, controller->levelList[index], *controller->map,
                          *controller->obstacleCtrl);
}

// Pictures of a scene, drawn into a hidden window as the game's window draws them.
struct Drawing {
  std::unique_ptr<engine::Window> window;
  engine::Renderer* renderer = nullptr;

  Drawing() {
    std::string error;
    window = testing_support::OpenOffscreenWindow(kWidth, kHeight, false, &error);
    EXPECT_TRUE(window) << error;
  }
  void Attach(engine::Scene& scene) {
    if (!window) return;
    engine::Renderer::Settings settings;
    settings.quality = engine::RenderQuality::Low;
    settings.shadowMapSize = 256;
    renderer = &engine::Renderer::Attach(scene, *window, settings);
  }
  void Draw(engine::Scene& scene) {
    if (!renderer) return;
    engine::Camera* camera = engine::Camera::Main(scene);
    ASSERT_TRUE(camera);
    renderer->Draw(camera->View(), &engine::Overlay::Of(scene).BuildDrawList());
  }
};

LevelAtStart Capture(engine::Scene& scene, const Drawing& drawing) {
  LevelAtStart at;
  if (const auto* controller = scene.FindObjectOfType<LevelController>()) at.level = controller->builtIndex;
  for (engine::Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](engine::Transform& t) { at.objects.push_back(Line(t)); });
  }
  at.dump = Dump(scene);
  at.tweens = scene.tweens().ActiveCount();
  at.routines = scene.routines().Count();
  if (drawing.renderer) at.picture = drawing.renderer->ReadPixels();
  return at;
}

// Level `level` started on its own, as `play --level N` starts it: drawn after its first
// frame (as long as a level's first frame through CONTINUE).
struct AloneGame {
  Drawing drawing;
  testing_support::PlayedGame game{kRunSeed};

  explicit AloneGame(int level) {
    game.size.Set(kWidth, kHeight);
    game.scene.FindObjectOfType<LevelController>()->levelIndex = level;
    drawing.Attach(game.scene);
    game.scene.Frame(kFirstFrame);
    drawing.Draw(game.scene);
  }
};

// Level `level` as `dump-level N` builds it: loaded, and built before any frame.
std::string DumpLevel(int level) {
  const GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  engine::Scene scene;
  content.ApplyLayers(scene);
  scene.Load(content.Builder());
  auto* controller = scene.FindObjectOfType<LevelController>();
  controller->levelIndex = level;
  controller->BuildLevel();
  return Dump(scene);
}

// The first line where two lists differ, for a message that shows what is left over.
std::string FirstDifference(const std::vector<std::string>& continued, const std::vector<std::string>& alone) {
  for (size_t i = 0; i < std::max(continued.size(), alone.size()); ++i) {
    const std::string a = i < continued.size() ? continued[i] : "(nothing)";
    const std::string b = i < alone.size() ? alone[i] : "(nothing)";
    if (a != b) return "object " + std::to_string(i) + ": through CONTINUE " + a + "\n  alone " + b;
  }
  return "";
}

// The share of the picture's pixels that differ, and by how much at most.
struct PictureDifference {
  double share = 0.0;
  int most = 0;
};
PictureDifference Compare(const engine::Image& a, const engine::Image& b) {
  PictureDifference d;
  if (a.width != b.width || a.height != b.height) return {1.0, 255};
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}));
    if (most > 0) ++differing;
    d.most = std::max(d.most, most);
  }
  d.share = a.rgba.empty() ? 0.0 : static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
  return d;
}

}  // namespace

TEST(ContinueSession, EachLevelReachedThroughContinueIsThatLevelStartedAlone) {
  constexpr int kLevelsPlayed = 3;
  Drawing drawing;
  testing_support::PlayedGame session{kRunSeed};
  session.size.Set(kWidth, kHeight);
  drawing.Attach(session.scene);
  AutoplayBot bot(session.scene, 200.0);

  std::vector<LevelAtStart> continued;
  int played = 0;
  int load = session.scene.LoadCount();
  bool arriving = false;
  for (long frame = 0; frame < 60L * 200 * kLevelsPlayed && continued.size() < kLevelsPlayed; ++frame) {
    session.scene.Frame(arriving ? kFirstFrame : kFrame);
    if (bot.AfterFrame()) ++played;
    const UiController* ui = session.scene.FindObjectOfType<UiController>();
    const bool over = ui && ui->gameover && ui->gameover->IsShown();
    const bool reloaded = session.scene.LoadCount() != load;
    load = session.scene.LoadCount();
    // Drawn as a window draws every frame from the game-over screen on: the reload frame too.
    if (over || reloaded || arriving) drawing.Draw(session.scene);
    if (arriving) {
      continued.push_back(Capture(session.scene, drawing));
      arriving = false;
    }
    arriving = reloaded;
  }
  ASSERT_EQ(played, kLevelsPlayed);
  ASSERT_EQ(continued.size(), static_cast<size_t>(kLevelsPlayed)) << "the bot reached every level through CONTINUE";

  for (size_t i = 0; i < continued.size(); ++i) {
    const LevelAtStart& reached = continued[i];
    SCOPED_TRACE("level " + std::to_string(i + 1) + ", reached through CONTINUE");
    ASSERT_EQ(reached.level, static_cast<int>(i) + 1);
    EXPECT_EQ(reached.dump, DumpLevel(reached.level)) << "built as dump-level builds it";

    AloneGame alone(reached.level);
    const LevelAtStart started = Capture(alone.game.scene, alone.drawing);
    EXPECT_EQ(reached.dump, started.dump);
    EXPECT_EQ(reached.objects.size(), started.objects.size());
    EXPECT_EQ(FirstDifference(reached.objects, started.objects), "") << "the same objects in the same places";
    EXPECT_EQ(reached.tweens, started.tweens) << "no delayed call of the level before waits";
    EXPECT_EQ(reached.routines, started.routines) << "no routine of the level before waits";
    ASSERT_TRUE(drawing.renderer);
    const PictureDifference picture = Compare(reached.picture, started.picture);
    EXPECT_EQ(picture.share, 0.0) << "the picture differs in " << picture.share * 100.0
                                  << "% of its pixels, by up to " << picture.most;
  }
}
