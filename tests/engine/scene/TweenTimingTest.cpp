/*
 * Checks how waits and tweens line up with the scene's frames, and whose end stops a tween. The
 * timing tests start a short wait at different points of a frame, step the scene with Frame, and
 * count frames until the completion. The transform tests give the owner and the moved object
 * separately and destroy one of them midway, to show that only the owner's end stops the tween.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/TransformTweens.h"
#include "tests/support/Scripted.h"

using namespace engine;
using testing_support::Scripted;

namespace {

// Three of these steps make up the 0.05 s wait.
constexpr float kFrame60 = 1.0f / 60.0f;

// Starts a 0.05 s wait from one place in the frame and notes the frames it starts and ends.
struct Drop {
  // -1 means not yet. The arming code reads it to start only one drop, and the frame loop reads
  // endedOn to know when to stop.
  long startedOn = -1;
  long endedOn = -1;
};

// A tween used purely as a timer: its setter throws the value away and only the completion
// matters. The callback keeps references, so owner and drop must outlive the tween.
Tween StartDrop(Scripted& owner, Drop& drop) {
  drop.startedOn = owner.scene().time().frameCount;
  return owner.scene().tweens().To([] { return 0.0f; }, [](float) {}, 1.0f, 0.05f,
                                   owner.LifetimeToken())
      .OnComplete([&owner, &drop] { drop.endedOn = owner.scene().time().frameCount; });
}

// The coroutine runs up to its co_await when first resumed and notes the end after it. Its
// parameters are references, so both objects must still exist when it wakes.
Routine WaitDrop(Scripted& owner, Drop& drop) {
  drop.startedOn = owner.scene().time().frameCount;
  co_await WaitForSeconds{0.05f};
  drop.endedOn = owner.scene().time().frameCount;
}

}  // namespace

// A wait's time counts from the frame it starts in, wherever in that frame it starts: a
// 0.05 s drop at 60 frames per second ends three frames later, tween or routine alike.
TEST(TweenTiming, AWaitStartedDuringAFrameCountsFromThatFrame) {
  struct Case {
    const char* where;
    // The lambdas in the table capture nothing themselves, which is what lets them convert to this
    // plain function pointer.
    void (*arm)(Scripted&, Drop&);
  };
  const Case cases[] = {
      {"Start",
       [](Scripted& s, Drop& d) { s.onStart = [&d](Scripted& me) { StartDrop(me, d); }; }},
      {"Update",
       [](Scripted& s, Drop& d) {
         s.onUpdate = [&d](Scripted& me) {
           // The hook runs again in later frames; without the check each run would start a new
           // drop and overwrite startedOn.
           if (d.startedOn < 0) StartDrop(me, d);
         };
       }},
      {"FixedUpdate",
       [](Scripted& s, Drop& d) {
         s.onFixedUpdate = [&d](Scripted& me) {
           if (d.startedOn < 0) StartDrop(me, d);
         };
       }},
      {"a routine's first run in Update",
       [](Scripted& s, Drop& d) {
         s.onUpdate = [&d](Scripted& me) {
           if (d.startedOn < 0) me.StartRoutine("drop", WaitDrop(me, d));
         };
       }},
      {"a tween's completion",
       [](Scripted& s, Drop& d) {
         s.onStart = [&d](Scripted& me) {
           // A tween of zero length completes as soon as it is reached, so the drop starts from
           // inside the scheduler's own pass.
           me.scene().tweens().To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f,
                                  me.LifetimeToken())
               .OnComplete([&me, &d] { StartDrop(me, d); });
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Scene scene;
    Drop drop;
    c.arm(scene.CreateObject("dropper").AddComponent<Scripted>(), drop);
    // Twelve frames are well over the three expected, so a drop that never ends fails the checks
    // below and does not hang the test.
    for (int i = 0; i < 12 && drop.endedOn < 0; ++i) scene.Frame(kFrame60);
    ASSERT_GE(drop.startedOn, 1);
    EXPECT_EQ(drop.endedOn - drop.startedOn, 3);
  }
}

TEST(TweenTiming, ATweenStartedBetweenFramesMovesInTheNextFrame) {
  Scene scene;
  GameObject& mover = scene.CreateObject("mover");
  scene.Frame(0.1f);
  // Begun after one frame has ended, it gets the whole of the next one: 0.1 of 0.2 s, which is
  // half of the way when linear.
  Tween tween =
      TweenLocalY(mover.transform(), mover.transform(), 1.0f, 0.2f).SetEase(Ease::Linear);
  scene.Frame(0.1f);
  EXPECT_FLOAT_EQ(mover.transform().LocalPosition().y, 0.5f);
  scene.Frame(0.1f);
  EXPECT_TRUE(tween.IsComplete());
}

// The owner is the one whose work the tween does; the target is only what it moves.
TEST(TransformTweens, EndWithTheirOwnerAndOutliveTheirTarget) {
  Scene scene;
  GameObject& owner = scene.CreateObject("owner");
  GameObject& target = scene.CreateObject("target");
  GameObject& other = scene.CreateObject("other");
  int completions = 0;
  const auto complete = [&] { ++completions; };
  Tween moved = TweenLocalX(owner, target.transform(), 3.0f, 0.2f).OnComplete(complete);
  TweenScale(owner, other.transform(), 2.0f, 0.2f).OnComplete(complete);
  scene.Frame(0.1f);
  // The target goes away halfway through. The tween has nothing left to move but must still run
  // out its time and complete.
  scene.DestroyImmediate(target);
  scene.Simulate(0.3f);
  EXPECT_TRUE(moved.IsComplete()) << "the owner's delayed work still runs";
  EXPECT_EQ(other.transform().LocalScale(), Vector3(2.0f));
  EXPECT_EQ(completions, 2);

  // The roles are swapped: other now owns the tween and the former owner is only moved, so
  // destroying other must stop it short of 5.
  Tween pending = TweenLocalZ(other, owner.transform(), 5.0f, 0.2f).OnComplete(complete);
  scene.Frame(0.1f);
  scene.DestroyImmediate(other);
  scene.Simulate(0.3f);
  EXPECT_FALSE(pending.IsComplete());
  EXPECT_LT(owner.transform().LocalPosition().z, 5.0f);
  EXPECT_EQ(completions, 2);
}
