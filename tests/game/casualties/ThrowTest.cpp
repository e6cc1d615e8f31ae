#include <gtest/gtest.h>

#include <vector>

#include "engine/ragdoll/Puppet.h"
#include "game/casualties/InjuredPerson.h"
#include "game/player/PlayerController.h"
#include "tests/game/casualties/StackFixture.h"

using engine::Vector3;
using stack_test::StackScene;


// The throw goes through the whole list, oldest first, and ends with it empty, also when an
// entry's casualty has gone or has been taken off the stretcher without leaving the list;
// with nothing on the stretcher it does nothing.
TEST(ThrowToSky, EmptiesTheListWhateverItHolds) {
  enum class Odd { None, Gone, NotCarried, Empty };
  for (Odd odd : {Odd::None, Odd::Gone, Odd::NotCarried, Odd::Empty}) {
    SCOPED_TRACE(static_cast<int>(odd));
    StackScene s;
    std::vector<InjuredPerson*> people;
    if (odd != Odd::Empty) {
      for (float z : {3.0f, 5.0f, 7.0f}) people.push_back(&s.Place("Casualty Lying 1", {0, 0, z}));
      ASSERT_TRUE(s.Caught(people));
    }
    if (odd == Odd::Gone) {
      s.scene.DestroyImmediate(people[1]->parentBody->gameObject());
    } else if (odd == Odd::NotCarried) {
      people[1]->parentBody->SetParent(nullptr, true);
    }
    s.runner->ThrowToSky();
    EXPECT_EQ(s.runner->InjuredCount(), 0);
    for (size_t i = 0; i < people.size(); ++i) {
      if (odd == Odd::Gone && i == 1) continue;
      EXPECT_FALSE(people[i]->Carried()) << i;
      EXPECT_EQ(people[i]->parentBody->Parent(), nullptr) << i;
    }
    s.For(0.1f);
  }
}

// With no random addition every muscle of every thrown casualty gets exactly the throw's
// velocity change, up and forward in world axes, and its body is free to fly: from a pile
// just dropped, and from one at rest, whose bodies sleep and ride with the stretcher while
// the runner steers.
TEST(ThrowToSky, EveryMuscleGetsTheThrowsVelocityChange) {
  for (const bool atRest : {false, true}) {
    SCOPED_TRACE(atRest ? "a pile at rest" : "a pile just dropped");
    StackScene s;
    std::vector<InjuredPerson*> people;
    for (float z : {3.0f, 6.0f}) people.push_back(&s.Place("Casualty Lying 2", {0, 0, z}));
    ASSERT_TRUE(s.Caught(people));
    s.For(0.5f);
    if (atRest) {
      ASSERT_TRUE(s.Until(8.0f, [&] { return people[0]->puppet->IsResting() && people[1]->puppet->IsResting(); }));
      for (int i = 0; i < 50; ++i) {
        s.runner->moveDistance = (i / 25) % 2 == 0 ? 1.0f : -1.0f;
        s.scene.Frame(stack_test::kStep);
      }
      for (const InjuredPerson* p : people) {
        for (const engine::Muscle& m : p->puppet->muscles) EXPECT_TRUE(m.rigidbody->IsSleeping()) << "riding";
      }
    }
    std::vector<std::vector<Vector3>> before;
    for (InjuredPerson* p : people) {
      ASSERT_EQ(p->minMaxForce, engine::Vector2(0.0f));
      ASSERT_FALSE(p->puppet->muscles.empty());
      before.emplace_back();
      for (const engine::Muscle& m : p->puppet->muscles) before.back().push_back(m.rigidbody->Velocity());
    }
    s.runner->ThrowToSky();
    for (size_t i = 0; i < people.size(); ++i) {
      const InjuredPerson& p = *people[i];
      for (size_t m = 0; m < p.puppet->muscles.size(); ++m) {
        const Vector3 change = p.puppet->muscles[m].rigidbody->Velocity() - before[i][m];
        EXPECT_NEAR(change.x, 0.0f, 1e-4f) << i << " " << m;
        EXPECT_NEAR(change.y, p.fireUpForce, 1e-4f) << i << " " << m;
        EXPECT_NEAR(change.z, p.fireForwardForce, 1e-4f) << i << " " << m;
      }
    }
    for (const InjuredPerson* p : people) {
      EXPECT_EQ(p->bodyRig->Constraints(), engine::RigidbodyConstraints::None) << "free to fly";
    }
  }
}

// The runner running into a water trap throws its whole stack, up and ahead, and the splash
// shows at the trap; the thrown casualties come down on the track ahead, off the stretcher. A trap met with an empty stretcher still splashes.
TEST(ObstacleSwitchToSky, ThrowsTheStackWithASplashAndTheCasualtiesComeDownOnTheTrack) {
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded);
    StackScene s;
    std::vector<InjuredPerson*> people;
    if (loaded) {
      for (float z : {3.0f, 6.0f}) people.push_back(&s.Place("Casualty Lying 3", {0, 0, z}));
      ASSERT_TRUE(s.Caught(people));
    }
    const Vector3 trap{0.5f, 0.0f, s.runner->transform().Position().z + 8.0f};
    s.PlaceObject("Water Trap", trap);
    engine::GameObject& water = *ParticleController::instance(s.scene)->water[0];
    ASSERT_FALSE(water.ActiveSelf());
    ASSERT_TRUE(s.Until(3.0f, [&] { return water.ActiveSelf(); })) << "no splash";
    EXPECT_EQ(s.runner->InjuredCount(), 0);
    const Vector3 splash = water.transform().Position();
    EXPECT_NEAR(splash.x, trap.x - 0.15f, 1e-4f);
    EXPECT_NEAR(splash.y, 1.2f, 1e-4f);
    EXPECT_NEAR(splash.z, trap.z, 1e-4f);
    if (!loaded) continue;
    std::vector<float> highest(people.size(), 0.0f), lowestAfter(people.size(), 100.0f);
    for (int i = 0; i < 50 * 5; ++i) {
      s.scene.Frame(stack_test::kStep);
      for (size_t k = 0; k < people.size(); ++k) {
        const float y = people[k]->bodyRig->Position().y;
        highest[k] = std::max(highest[k], y);
        if (highest[k] > 5.0f) lowestAfter[k] = std::min(lowestAfter[k], y);
      }
    }
    for (size_t k = 0; k < people.size(); ++k) {
      const InjuredPerson* p = people[k];
      EXPECT_GT(highest[k], 5.0f) << "thrown into the sky";
      EXPECT_FALSE(p->Carried());
      EXPECT_FALSE(p->joinPlayer) << "it has touched the track";
      EXPECT_LT(lowestAfter[k], 0.6f) << "it came down onto the track";
      const Vector3 at = p->bodyRig->Position();
      EXPECT_GT(at.y, 0.0f);
      EXPECT_LT(std::abs(at.x), 6.0f) << "on the track";
      EXPECT_GT(at.z, trap.z + 10.0f) << "thrown ahead";
    }
  }
}
