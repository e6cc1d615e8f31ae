#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/bot/AutoplayBot.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraStackZoom.h"
#include "tests/game/presentation/PlayedGame.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Where a world point falls in the camera's picture: x and y from −1 to 1 across a portrait
// screen of 9:16; |value| > 1 is off the screen.
engine::Vector2 OnScreen(const engine::CameraView& view, const engine::Vector3& point) {
  const glm::vec4 clip =
      view.ProjectionMatrix(9.0f / 16.0f) * view.ViewMatrix() * glm::vec4(point, 1.0f);
  return {clip.x / clip.w, clip.y / clip.w};
}

}  // namespace

// The default camera, frame by frame at 60 Hz as a phone draws it (50 Hz physics steps
// drawn in between): it glides along with the runner at an even pace, never jerking by
// whole steps, and keeps the runner on the screen's lower half from the start button to the
// finish, through the drive's hand-over and the runner's steering.
TEST(DefaultCamera, FollowsTheRunnerEvenlyAndKeepsItInView) {
  GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  ASSERT_TRUE(content.Ok()) << content.ProblemText();
  engine::Scene scene;
  testing_support::ScreenSize size(scene, 540, 960);
  engine::PoseInterpolator::Of(scene);  // as the renderer has it: drawn between steps
  content.ApplyLayers(scene);
  scene.Load(content.Builder());
  // The camera's rise over the pile is eased too, and is seen to below; here it stays put.
  CameraStackZoom* zoom = scene.FindObjectOfType<CameraStackZoom>();
  ASSERT_TRUE(zoom);
  zoom->most = 0;
  AutoplayBot bot(scene, 60.0);
  bot.restart = false;
  std::vector<float> steps;  // the camera's forward travel each frame while the runner runs
  float lastZ = 0.0f;
  int steady = 0;  // frames in a row at the runner's normal speed
  int shown = 0, outOfView = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    scene.Frame(kFrame);
    if (bot.AfterFrame()) break;
    engine::Camera* camera = engine::Camera::Main(scene);
    ASSERT_TRUE(camera);
    const engine::CameraView view = camera->View();
    const PlayerController* runner = PlayerController::instance(scene);
    if (!runner || !runner->gameObject().ActiveSelf()) continue;
    ++shown;
    const engine::Vector2 at = OnScreen(view, runner->transform().Position() + engine::Vector3(0, 1, 0));
    if (std::abs(at.x) > 0.9f || at.y > 0.1f || at.y < -0.95f) ++outOfView;
    // Frames at the runner's normal speed, half a second after it got back to it: a gate or
    // a pad speeds the runner up for a while and a barrier knocks it back, and the eased
    // camera has a little way to make up after each.
    if (runner->running && runner->Speed() == runner->SpeedForward()) {
      if (steady >= 30) steps.push_back(view.position.z - lastZ);
      ++steady;
      lastZ = view.position.z;
    } else {
      steady = 0;
    }
  }
  ASSERT_GT(shown, 300);
  EXPECT_EQ(outOfView, 0) << "frames with the runner off the screen's lower half";
  ASSERT_GT(steps.size(), 200u);
  // Past the hand-over's blend, every frame moves the camera by the runner's 1/60 s.
  std::vector<float> settled(steps.begin() + 90, steps.end() - 10);
  const float expected = PlayerController::instance(scene)->SpeedForward() / 60.0f;
  for (size_t i = 0; i < settled.size(); ++i) {
    EXPECT_NEAR(settled[i], expected, expected * 0.1f) << "frame " << i;
  }
}

// As the pile on the stretcher grows, the camera draws back and up so that the track ahead
// is seen over it: on the last level, played by the bot until a tall pile is carried, the
// track 10 m ahead of the runner shows above the top of the pile on every frame.
TEST(DefaultCamera, SeesTheTrackAheadOverTheRunnersPile) {
  played_game::PlayedGame game(540, 960);
  game.OnTheLastLevel();
  engine::Scene& scene = game.scene;
  AutoplayBot& bot = game.bot;
  int most = 0, hidden = 0;
  for (int frame = 0; frame < 60 * 60 && most < 15; ++frame) {
    scene.Frame(kFrame);
    if (bot.AfterFrame()) break;
    const PlayerController* runner = PlayerController::instance(scene);
    engine::Camera* camera = engine::Camera::Main(scene);
    if (!runner || !runner->running || !camera) continue;
    // The top of the pile: the highest body of a casualty that has come down onto it.
    float top = -1.0f;
    for (const engine::Ref<CarriedCasualty>& ref : runner->injureds) {
      const auto* person = dynamic_cast<const InjuredPerson*>(ref.Get());
      if (person && person->bodyRig) top = std::max(top, person->bodyRig->transform().Position().y);
    }
    most = std::max(most, runner->InjuredCount());
    if (top < 0.0f) continue;
    const engine::CameraView view = camera->View();
    const engine::Vector3 at = runner->transform().Position();
    const float ahead = OnScreen(view, {at.x, 0.0f, at.z + 10.0f}).y;
    const float pile = OnScreen(view, {at.x, top + 0.3f, at.z}).y;
    if (ahead < pile) ++hidden;
  }
  ASSERT_GE(most, 15) << "the bot never carried a tall pile";
  EXPECT_EQ(hidden, 0) << "frames with the track ahead behind the pile";
}

// Wherever the runner runs, the whole of it, its stretcher and its pile stay inside the
// frame with a margin: on the last level the bot plays until it carries a pile, then the
// runner is sent to each lane in turn (the outer ones at the track's edge), on a phone's
// 9:16 screen and on a narrower 9:20 one, every frame of the way.
TEST(DefaultCamera, KeepsTheRunnerAndItsPileInsideTheFrameInEveryLane) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{360, 800}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    played_game::PlayedGame game(width, height);
    game.OnTheLastLevel();
    engine::Scene& scene = game.scene;
    PlayerController* runner = game.UntilCarrying(8);
    ASSERT_TRUE(runner) << "the bot never carried a pile";
    game.bot.steer = false;
    const float outer = runner->TrackWidth() * 0.5f - PlayerController::kEdgeMargin;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float worst = 0.0f;  // the farthest any corner reaches from the middle, ±1 at an edge
    for (const float lane : {-outer, 0.0f, outer}) {
      runner->moveDistance = lane;
      for (int frame = 0; frame < 60; ++frame) {
        scene.Frame(kFrame);
        const engine::CameraView view = engine::Camera::Main(scene)->View();
        std::vector<engine::MeshRenderer*> meshes;
        runner->gameObject().GetComponentsInChildren(meshes, false);
        for (const engine::MeshRenderer* mesh : meshes) {
          for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
            const glm::vec4 clip = view.ProjectionMatrix(aspect) * view.ViewMatrix() *
                                   glm::vec4(mesh->transform().TransformPoint(local), 1.0f);
            worst = std::max({worst, std::abs(clip.x / clip.w), std::abs(clip.y / clip.w)});
          }
        }
      }
    }
    EXPECT_LT(worst, 0.95f) << "a part of the runner or its pile at the frame's edge or past it";
  }
}
