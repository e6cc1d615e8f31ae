#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "engine/particles/ParticleSystem.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/ParticleController.h"
#include "game/casualties/Skeleton.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

using engine::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The default content as the game plays it, started as the start button starts it.
struct Game : testing_support::PlayedGame {
  Game() {
    scene.Frame(kFrame);
    MapManager::instance(scene)->GameStart();
  }
  std::vector<Skeleton*> Skeletons() const {
    std::vector<Skeleton*> out;
    for (engine::Transform* root : scene.Roots()) {
      if (auto* s = root->gameObject().GetComponent<Skeleton>(); s && root->gameObject().ActiveSelf()) out.push_back(s);
    }
    return out;
  }
};

}  // namespace

// When the drive hands over, the chaser strikes the victim; the victim sinks away when the
// attack has played (the content binds the chaser's fall to the attack's last mark), and
// 1.2 s after it has gone its skeleton stands where it was, the first death, and trots after
// the chaser.
TEST(Opening, TheChaserStrikesTheVictimWhichSinksAwayAndLeavesTheFirstSkeleton) {
  Game g;
  DeathFollower* chaser = DeathFollower::instance(g.scene);
  ASSERT_NE(chaser, nullptr);
  engine::Transform* victim = chaser->injured.Get();
  ASSERT_NE(victim, nullptr);
  const Vector3 stood = victim->Position();
  engine::Puppet* body = chaser->victimPuppet.Get();
  ASSERT_NE(body, nullptr);
  bool attacked = false, struckDown = false, frozen = false;
  std::optional<double> gone, born;
  for (int i = 0; i < 60 * 12 && !born; ++i) {
    g.scene.Frame(kFrame);
    const engine::AnimatorStateInfo attack = chaser->ani->CurrentStateInfo(0);
    if (attack.IsName("Attack")) {
      attacked = true;
      // Dead from the first sample past half the attack, before the attack has played.
      struckDown |= body->State() == engine::PuppetState::Dead && attack.normalizedTime < 1.0f;
    }
    frozen |= body->State() == engine::PuppetState::Frozen && victim->gameObject().ActiveSelf();
    if (!gone && !victim->gameObject().ActiveSelf()) gone = g.scene.time().time;
    if (!born && !g.Skeletons().empty()) born = g.scene.time().time;
  }
  EXPECT_TRUE(attacked);
  EXPECT_TRUE(struckDown) << "the strike kills the victim's puppet";
  EXPECT_TRUE(frozen) << "the victim's body is frozen as it sinks";
  ASSERT_TRUE(gone) << "the victim never went";
  ASSERT_TRUE(born) << "no skeleton";
  EXPECT_NEAR(*born - *gone, DeathFollower::kSkeletonDelay, 0.05);
  EXPECT_EQ(chaser->DeathCount, 1);
  Skeleton* first = g.Skeletons()[0];
  EXPECT_NEAR(first->transform().Position().x, stood.x, 1e-3f);
  EXPECT_NEAR(first->transform().Position().z, stood.z, 1e-3f);
  EXPECT_NEAR(first->transform().Position().y, 0.0f, 1e-3f);
  for (int i = 0; i < 60 * 3; ++i) g.scene.Frame(kFrame);
  const Vector3 behind = chaser->transform().Position() - Vector3(0, 0, Skeleton::kBehind);
  EXPECT_LT(glm::length(first->transform().Position() - Vector3(behind.x, 0, behind.z)), 1.5f)
      << "it trots after the chaser";
}

// A handler the content names but its target does not offer is a problem of the content,
// at the handler's field.
TEST(Opening, CheckReportsAHandlerThatDoesNotExist) {
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  engine::Json& chaser = texts.File("chaser.json")["objects"][0];
  engine::Json* events = nullptr;
  for (engine::Json& child : chaser["children"]) {
    if (child["name"] == "Events") events = &child;
  }
  ASSERT_NE(events, nullptr);
  (*events)["components"][0]["fields"]["bindings"][0]["handlers"][0]["operation"] = "Fal";
  const testing_support::CheckedContent checked(texts);
  ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
  const engine::ContentProblem& p = checked.problems[0];
  EXPECT_EQ(p.file, "content/chaser.json");
  EXPECT_EQ(p.path, "Chaser/Events.AnimatorEvents.bindings[0].handlers[0].operation");
  EXPECT_NE(p.message.find("\"Chaser\" has no operation \"Fal\" (it offers DeathFollower.Fall)"), std::string::npos)
      << p.message;
  EXPECT_GT(p.line, 0);
}

// The default scene's splash is hidden until it is called, splashes where it is called and
// is hidden again 1.7 s later.
TEST(Splash, TheDefaultSplashShowsWhereItIsCalledAndHidesAgain) {
  Game g;
  ParticleController* splash = ParticleController::instance(g.scene);
  ASSERT_NE(splash, nullptr);
  ASSERT_FALSE(splash->water.empty());
  engine::GameObject& water = *splash->water[0];
  EXPECT_FALSE(water.ActiveSelf());
  splash->CallWater({1.5f, 1.2f, 20.0f});
  g.scene.Frame(kFrame);
  EXPECT_TRUE(water.ActiveSelf());
  EXPECT_NEAR(glm::length(water.transform().Position() - Vector3(1.5f, 1.2f, 20.0f)), 0.0f, 1e-4f);
  EXPECT_GT(water.GetComponent<engine::ParticleSystem>()->ParticleCount(), 0) << "it splashes";
  for (int i = 0; i < 60 * 2; ++i) g.scene.Frame(kFrame);
  EXPECT_FALSE(water.ActiveSelf());
}
