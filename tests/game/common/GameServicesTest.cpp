#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/ParticleController.h"
#include "game/common/DictPool.h"
#include "game/common/GameServices.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/RunwayGenerator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInputController.h"
#include "tests/game/content/DefaultContent.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The objects a game publishes, as a scene reads them.
struct Published {
  const engine::Component* runner;
  const engine::Component* input;
  const engine::Component* chaser;
  const engine::Component* splash;
  const engine::Component* pool;
  const engine::Component* runway;
  const engine::Component* level;
  const engine::Component* holder;

  static Published Of(const engine::Scene& scene) {
    return {PlayerController::instance(scene), PlayerInputController::instance(scene),
            DeathFollower::instance(scene),    ParticleController::instance(scene),
            DictPool::instance(scene),         RunwayGenerator::instance(scene),
            LevelController::instance(scene),  MapManager::instance(scene)};
  }
  std::vector<const engine::Component*> All() const {
    return {runner, input, chaser, splash, pool, runway, level, holder};
  }
};

}  // namespace

// Two games in one process, one running level 0 and the other waiting on level 2: each
// reads only what its own scene published, and stepping one moves nothing of the other.
TEST(GameServices, TwoGamesInOneProcessEachSeeOnlyTheirOwn) {
  testing_support::PlayedGame a;
  testing_support::PlayedGame b;
  LevelController::instance(b.scene)->levelIndex = 2;
  a.scene.Frame(kFrame);  // each builds its level
  b.scene.Frame(kFrame);

  const Published inA = Published::Of(a.scene);
  const Published inB = Published::Of(b.scene);
  const std::vector<const engine::Component*> all = inA.All();
  const std::vector<const engine::Component*> others = inB.All();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(all[i], nullptr);
    ASSERT_NE(others[i], nullptr);
    EXPECT_EQ(&all[i]->scene(), &a.scene);
    EXPECT_EQ(&others[i]->scene(), &b.scene);
  }
  EXPECT_EQ(LevelController::instance(a.scene)->builtIndex, 0);
  EXPECT_EQ(LevelController::instance(b.scene)->builtIndex, 2);
  EXPECT_NE(MapManager::instance(a.scene)->nowLevel->map.seed, MapManager::instance(b.scene)->nowLevel->map.seed);
  EXPECT_EQ(GameServices::LevelRandom(a.scene), &LevelController::instance(a.scene)->Rand);
  EXPECT_EQ(GameServices::LevelRandom(b.scene), &LevelController::instance(b.scene)->Rand);

  // Only the first game starts; both are stepped, frame for frame.
  PlayerController& runnerA = *PlayerController::instance(a.scene);
  PlayerController& runnerB = *PlayerController::instance(b.scene);
  const float startB = runnerB.transform().Position().z;
  MapManager::instance(a.scene)->GameStart();
  const float startA = runnerA.transform().Position().z;
  for (int i = 0; i < 60 * 8; ++i) {
    a.scene.Frame(kFrame);
    b.scene.Frame(kFrame);
  }
  EXPECT_TRUE(runnerA.running);
  EXPECT_GT(runnerA.transform().Position().z, startA + 10.0f);
  EXPECT_FALSE(runnerB.running);
  EXPECT_FALSE(runnerB.gameObject().ActiveSelf()) << "the second runner waits hidden for its drive";
  EXPECT_EQ(runnerB.transform().Position().z, startB);
  // The chaser that sets off follows its own game's runner.
  EXPECT_LT(DeathFollower::instance(a.scene)->transform().Position().z, runnerA.transform().Position().z);
  EXPECT_GT(DeathFollower::instance(a.scene)->transform().Position().z, startA - 20.0f);

  // The second game goes on alone once the first has gone.
  {
    testing_support::PlayedGame gone;
    gone.scene.Frame(kFrame);
    EXPECT_EQ(PlayerController::instance(b.scene), &runnerB);
  }
  EXPECT_EQ(PlayerController::instance(b.scene), &runnerB);
  MapManager::instance(b.scene)->GameStart();
  for (int i = 0; i < 60 * 8; ++i) b.scene.Frame(kFrame);
  EXPECT_TRUE(runnerB.running);
  EXPECT_GT(runnerB.transform().Position().z, startB + 10.0f);
}
