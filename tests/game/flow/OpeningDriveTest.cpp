#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathCreator.h"
#include "engine/scene/Scene.h"
#include "game/flow/DirectorController.h"
#include "game/flow/DirectorCreator.h"
#include "game/flow/DirectorFollower.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"

using engine::EndOfPathInstruction;
using engine::Vector3;

namespace {

constexpr double kFrame = 0.02;  // frames of one physics step, driven by hand

// The drive in a scene of its own: a straight path 20 long driven at 5 a second, an
// ambulance waiting at local x −15, the runner hidden, a virtual camera on the follower.
struct DriveScene {
  engine::Scene scene;
  engine::LogCapture log;
  MapManager* holder = nullptr;
  PlayerController* runner = nullptr;
  DirectorController* director = nullptr;
  DirectorFollower* follower = nullptr;  // gone once it reaches the end of its path
  engine::Transform* driven = nullptr;    // its object, which stays
  engine::VirtualCamera* camera = nullptr;
  engine::Transform* ambulance = nullptr;
  engine::Transform* focus = nullptr;

  explicit DriveScene(bool debug, EndOfPathInstruction end = EndOfPathInstruction::Stop, float globalNormalsAngle = 0.0f) {
    scene.Load([&](engine::Scene& s) {
      holder = &s.CreateObject("Game").AddComponent<MapManager>();
      holder->debug = debug;
      runner = &s.CreateObject("Runner").AddComponent<PlayerController>();
      auto& path = s.CreateObject("Path").AddComponent<engine::PathCreator>();
      auto line = engine::BezierPath::Through(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
      line->globalNormalsAngle = globalNormalsAngle;
      path.SetPath(*line);
      follower = &s.CreateObject("Focus").AddComponent<DirectorFollower>();
      driven = &follower->transform();
      follower->pathCreator = &path;
      follower->endOfPathInstruction = end;
      camera = &s.CreateObject("Camera").AddComponent<engine::VirtualCamera>();
      camera->SetFollow(&follower->transform());
      camera->SetLookAt(&follower->transform());
      auto& bay = s.CreateObject("Bay");
      ambulance = &s.CreateObject("Ambulance", &bay.transform()).transform();
      ambulance->SetLocalPosition({-15, 0, 0});
      focus = &s.CreateObject("Runner Focus").transform();
      director = &s.CreateObject("Director").AddComponent<DirectorController>();
      director->follower = follower;
      director->camera = camera;
      director->cameraFollower = focus;
      director->ambulance = ambulance;
    });
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // Runs frames until `seconds` after now.
  void For(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
  float AmbulanceX() const { return ambulance->LocalPosition().x; }
  bool HandedOver() const { return camera->Follow() == focus && camera->LookAt() == focus; }
};

}  // namespace

// From the start button: the ambulance slides in during 1.0–1.5 s, the runner shows at
// 1.5 s (standing), the ambulance slides out during 1.8–2.3 s; at the path's end (20 ÷ 5
// = 4 s) the camera takes the runner's target, and 0.2 s later the runner runs.
TEST(OpeningDrive, TheTimelineFromTheStartButton) {
  DriveScene d(false);
  EXPECT_TRUE(d.follower->pause);
  d.For(0.5);
  EXPECT_EQ(d.follower->transform().Position(), Vector3(0.0f)) << "paused until the game starts";
  d.holder->GameStart();
  d.For(0.96);
  EXPECT_EQ(d.AmbulanceX(), -15.0f);
  d.For(0.3);  // 1.26 s
  EXPECT_GT(d.AmbulanceX(), -15.0f);
  EXPECT_LT(d.AmbulanceX(), 0.0f);
  EXPECT_FALSE(d.runner->gameObject().ActiveSelf());
  d.For(0.28);  // 1.54 s
  EXPECT_EQ(d.AmbulanceX(), 0.0f);
  EXPECT_TRUE(d.runner->gameObject().ActiveSelf());
  EXPECT_EQ(d.runner->speed, d.runner->speedForward);
  EXPECT_FALSE(d.runner->running);
  d.For(0.3);  // 1.84 s
  EXPECT_LT(d.AmbulanceX(), 0.0f);
  d.For(0.5);  // 2.34 s
  EXPECT_EQ(d.AmbulanceX(), DirectorController::kAmbulanceOutX);
  EXPECT_NEAR(d.follower->distanceTravelled, 2.34f * 5.0f, 0.05f);

  d.For(1.62);  // 3.96 s
  EXPECT_FALSE(d.HandedOver());
  EXPECT_FALSE(d.log.HasInfo("Run next"));
  d.For(0.06);  // 4.02 s
  EXPECT_TRUE(d.HandedOver());
  EXPECT_TRUE(d.log.HasInfo("Run next"));
  EXPECT_FALSE(d.runner->running);
  EXPECT_NEAR(d.driven->Position().z, 20.0f, 1e-3f) << "it stays at the end";
  d.For(0.16);
  EXPECT_FALSE(d.runner->running);
  d.For(0.06);
  EXPECT_TRUE(d.runner->running);
  d.Frames(5);
  EXPECT_EQ(d.scene.FindObjectOfType<DirectorFollower>(), nullptr) << "the follower removed itself";
}

// With debug set the runner is shown and handed the game in the start call itself. The
// follower drives on; its end hands over nothing a second time: the camera keeps what it
// was given since, and a hazard's speed is not undone.
TEST(OpeningDrive, DebugHandsOverAtOnceAndOnlyOnce) {
  DriveScene d(true);
  d.holder->GameStart();
  EXPECT_TRUE(d.runner->gameObject().ActiveSelf());
  EXPECT_TRUE(d.HandedOver());
  EXPECT_TRUE(d.director->HandedOver());
  EXPECT_FALSE(d.follower->pause);
  d.For(0.26);
  EXPECT_TRUE(d.runner->running);
  EXPECT_EQ(d.AmbulanceX(), -15.0f) << "no ambulance in debug";

  d.camera->SetFollow(nullptr);
  d.runner->speed = 3.0f;  // a speed-up under way when the drive ends
  d.For(4.3);
  EXPECT_EQ(d.scene.FindObjectOfType<DirectorFollower>(), nullptr) << "the drive reached its end";
  EXPECT_EQ(d.camera->Follow(), nullptr);
  EXPECT_EQ(d.runner->speed, 3.0f);
}

// A follower that loops or turns back never ends its drive: the runner never runs.
TEST(OpeningDrive, ADriveThatLoopsOrReversesNeverHandsOver) {
  for (const EndOfPathInstruction end : {EndOfPathInstruction::Loop, EndOfPathInstruction::Reverse}) {
    DriveScene d(false, end);
    d.holder->GameStart();
    d.For(10.0);
    EXPECT_FALSE(d.HandedOver());
    EXPECT_FALSE(d.runner->running);
    EXPECT_NE(d.scene.FindObjectOfType<DirectorFollower>(), nullptr);
  }
}

// The end of the game stops the runner, wherever the drive is; a game that ends in the
// moment between the hand-over and the run keeps it stopped.
TEST(OpeningDrive, TheGameEndStopsTheRunner) {
  {
    DriveScene d(false);
    d.holder->GameStart();
    d.For(2.0);
    d.runner->running = true;
    d.holder->GameEnd();
    EXPECT_FALSE(d.runner->running);
    EXPECT_EQ(d.runner->speed, 0.0f);
  }
  {
    DriveScene d(false);
    d.holder->GameStart();
    d.For(4.04);
    ASSERT_TRUE(d.HandedOver());
    d.holder->GameEnd();
    d.For(0.5);
    EXPECT_FALSE(d.runner->running);
    EXPECT_EQ(d.runner->speed, 0.0f);
  }
}

// Whatever the path's normals, the driven object stays upright: it faces along the path
// and never rolls. A path authored at 90° (normals to the side) drives the same way.
TEST(OpeningDrive, TheDrivenObjectStaysUpright) {
  for (const float angle : {0.0f, 90.0f, -90.0f}) {
    SCOPED_TRACE(angle);
    DriveScene d(false, EndOfPathInstruction::Stop, angle);
    d.holder->GameStart();
    for (int i = 0; i < 150; ++i) {
      d.Frames(1);
      const engine::Transform& t = *d.driven;
      EXPECT_GT(glm::dot(t.Up(), engine::math::kUp), 0.999f) << "frame " << i;
      EXPECT_GT(t.Forward().z, 0.999f);
    }
  }
}

// The default content's drive: along its whole path the driven object and the ambulance
// stand upright (the drive descends, so the object may pitch with it, but never rolls),
// and the path was built with its normals up.
TEST(OpeningDrive, TheDefaultDriveAndItsAmbulanceStayUpright) {
  const testing_support::CheckedContent checked(testing_support::ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene& scene = *checked.scene;
  scene.Frame(kFrame);
  auto* follower = scene.FindObjectOfType<DirectorFollower>();
  auto* director = scene.FindObjectOfType<DirectorController>();
  ASSERT_TRUE(follower && director && director->ambulance);
  ASSERT_TRUE(follower->pathCreator && follower->pathCreator->Path());
  EXPECT_EQ(follower->pathCreator->Path()->globalNormalsAngle, DirectorCreator::kNormalsAngle);
  const engine::Transform* driven = &follower->transform();  // the follower goes at the end
  MapManager::instance(scene)->GameStart();
  bool handed = false;
  for (int i = 0; i < 500 && !handed; ++i) {
    scene.Frame(kFrame);
    for (const engine::Transform* t : std::initializer_list<const engine::Transform*>{driven, director->ambulance.Get()}) {
      EXPECT_LT(std::abs(t->Right().y), 1e-3f) << t->gameObject().Name() << " rolls at frame " << i;
      EXPECT_GT(t->Up().y, 0.9f) << t->gameObject().Name() << " at frame " << i;
    }
    handed = director->HandedOver();
  }
  EXPECT_TRUE(handed);
}

// The authoring tool builds the drive's path through its children, in order, normals up.
TEST(OpeningDrive, TheCreatorBuildsThePathThroughItsMarkers) {
  engine::Scene scene;
  engine::LogCapture log;
  DirectorCreator* creator = nullptr;
  engine::PathCreator* path = nullptr;
  scene.Load([&](engine::Scene& s) {
    auto& root = s.CreateObject("Drive");
    root.transform().SetPosition({1, 0, 0});
    creator = &root.AddComponent<DirectorCreator>();
    path = &root.AddComponent<engine::PathCreator>();
    for (const Vector3& p : {Vector3(0, 2, 0), Vector3(0, 1, 5), Vector3(2, 0, 9)}) {
      s.CreateObject("Marker", &root.transform()).transform().SetLocalPosition(p);
    }
  });
  EXPECT_FALSE(creator->BuildPath()) << "no path component yet";
  creator->pathCreator = path;
  creator->Build();
  ASSERT_EQ(creator->pathPoints.size(), 3u);
  ASSERT_TRUE(path->Path());
  const auto anchors = path->Path()->Anchors();
  ASSERT_EQ(anchors.size(), 3u);
  EXPECT_EQ(anchors[0], Vector3(1, 2, 0)) << "world positions";
  EXPECT_EQ(anchors[2], Vector3(3, 0, 9));
  EXPECT_EQ(path->Path()->globalNormalsAngle, 0.0f);
  creator->pathPoints.resize(1);
  EXPECT_FALSE(creator->BuildPath());
  EXPECT_EQ(log.ErrorLines().size(), 2u);
}

// A drive that could never hand over is refused when the content loads, at the director.
TEST(OpeningDrive, ADriveThatNeverEndsIsAContentProblem) {
  const struct {
    const char* name;
    const char* field;
    engine::Json value;
    const char* message;
  } cases[] = {
      {"a loop", "endOfPathInstruction", "Loop", "endOfPathInstruction must be Stop"},
      {"no path", "pathCreator", nullptr, "the follower has no pathCreator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
    for (engine::Json& object : texts.File("drive.json")["objects"]) {
      if (object["id"] == "drive.follower") object["components"][0]["fields"][c.field] = c.value;
    }
    const testing_support::CheckedContent checked(texts);
    ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
    EXPECT_NE(checked.problems[0].message.find(c.message), std::string::npos) << checked.problems[0].message;
    EXPECT_EQ(checked.problems[0].file, "content/drive.json");
    EXPECT_NE(checked.problems[0].path.find("DirectorController"), std::string::npos) << checked.problems[0].path;
  }
}
