/*
 * Fixes when a call started with Common::Invoke runs and what ends it early. Pending calls are
 * tweens that advance with their scene, so the tests start them and then move time on with Frame
 * or Simulate. A call ends unrun when it is killed, its owner is destroyed or the scene reloads,
 * but it goes on while the owner is inactive or disabled. Without an owner it joins the scene
 * whose code is running, and with none running it is refused with an error.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/Common.h"
#include "tests/support/Scripted.h"

using engine::GameObject;
using engine::Scene;
using Helper::Common;
using testing_support::Scripted;

namespace {

// A behaviour whose pending calls write into its own state, as the game's do.
class Counter final : public engine::Behaviour {
  ENGINE_COMPONENT(Counter)
 public:
  int calls = 0;
  int updates = 0;
};

// Load's callback fills both pointers before the constructor returns. They own nothing, so a test
// that destroys the objects must not follow them afterwards.
struct OwnerScene {
  OwnerScene() {
    scene.Load([&](Scene& s) {
      parent = &s.CreateObject("parent");
      owner = &s.CreateObject("owner", &parent->transform()).AddComponent<Counter>();
    });
  }
  Scene scene;
  GameObject* parent = nullptr;
  Counter* owner = nullptr;
};

}  // namespace

TEST(DelayedCall, CallsOnceAfterTheDurationUnlessKilled) {
  OwnerScene f;
  int b = 0, killed = 0;
  Counter& owner = *f.owner;
  Common::Invoke(owner, 0.2f, [&owner] { ++owner.calls; });
  Common::Invoke(owner, 0.2f, [&] { ++b; });
  auto cancel = Common::Invoke(owner, 0.2f, [&] { ++killed; });
  // Nine frames of 0.02 s make 0.18 s, just short of the 0.2 s, so nothing has run and the kill
  // below still comes in time.
  for (int i = 0; i < 9; ++i) f.scene.Frame(0.02f);
  EXPECT_EQ(owner.calls, 0);
  cancel.Kill();
  f.scene.Frame(0.02f);  // 0.2 s have passed
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(b, 1);
  f.scene.Simulate(1.0f);
  EXPECT_EQ(owner.calls, 1);
  EXPECT_EQ(killed, 0);
}

TEST(DelayedCall, WithUpdatesCallsTheUpdateEveryFrameThenTheCallback) {
  OwnerScene f;
  Counter& owner = *f.owner;
  Common::Invoke(owner, 0.1f, [&owner] { ++owner.updates; }, [&owner] { ++owner.calls; });
  f.scene.Simulate(0.2f);
  EXPECT_EQ(owner.calls, 1);
  // Five updates are 0.1 s in steps of 0.02 s. The simulation runs twice that long, so updates
  // that went on after the callback would raise the count.
  EXPECT_EQ(owner.updates, 5);
}

// The callbacks touch the owner through a plain pointer, as a behaviour's lambdas capture
// `this`: if one ran after its owner's memory was freed, the sanitizer build would report it.
TEST(DelayedCall, EndsWithItsOwnerButOutlivesADeactivation) {
  struct Case {
    const char* what;
    void (*act)(OwnerScene&);
    bool calls;
  };
  const Case cases[] = {
      {"destroyed at the end of the frame",
       [](OwnerScene& f) { f.scene.Destroy(f.owner->gameObject()); }, false},
      {"destroyed now", [](OwnerScene& f) { f.scene.DestroyImmediate(f.owner->gameObject()); },
       false},
      {"component alone destroyed", [](OwnerScene& f) { f.scene.DestroyImmediate(*f.owner); },
       false},
      {"parent destroyed", [](OwnerScene& f) { f.scene.DestroyImmediate(*f.parent); }, false},
      {"deactivated, as the pool takes it back",
       [](OwnerScene& f) { f.owner->gameObject().SetActive(false); }, true},
      {"parent deactivated", [](OwnerScene& f) { f.parent->SetActive(false); }, true},
      {"disabled", [](OwnerScene& f) { f.owner->SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnerScene f;
    int ran = 0;
    Counter* owner = f.owner;
    engine::Tween call = Common::Invoke(*owner, 0.1f, [owner, &ran] {
      ++owner->calls;
      ++ran;
    });
    bool updated = false;
    // The callback is empty because only the updates matter here. Each one reads the owner's
    // memory, so it would touch a freed object if it outlived it.
    Common::Invoke(*owner, 0.1f, [owner, &updated] { updated = owner->updates >= 0; }, [] {});
    f.scene.Frame(0.02f);
    c.act(f);
    f.scene.Frame(0.02f);  // a destroy at the end of the frame is done by now
    // Cleared only now, so that updates from the two frames above do not count. Just 0.04 s of the
    // 0.1 s have passed, which leaves updates due for a call that is still alive.
    updated = false;
    f.scene.Simulate(0.3f);
    EXPECT_EQ(ran, c.calls ? 1 : 0);
    EXPECT_EQ(updated, c.calls) << "per-frame updates stop with the owner too";
    // A finished call and a killed one are both inactive; only IsComplete tells them apart.
    EXPECT_EQ(call.IsComplete(), c.calls);
    EXPECT_FALSE(call.IsActive());
  }
}

TEST(DelayedCall, StartedByAnOwnerThatIsAlreadyGoneNeverRuns) {
  OwnerScene f;
  int ran = 0;
  Counter* owner = f.owner;
  auto& hooks = owner->gameObject().AddComponent<Scripted>();
  hooks.onDestroy = [&](Scripted& self) {
    // A duration of 0 is the hardest case: the call may run neither at once, inside the
    // destruction, nor in the next frame.
    Common::Invoke(self, 0.0f, [&] { ++ran; });
  };
  f.scene.DestroyImmediate(owner->gameObject());
  f.scene.Simulate(0.1f);
  EXPECT_EQ(ran, 0);
}

TEST(DelayedCall, AReloadKillsEveryPendingCall) {
  OwnerScene f;
  int ran = 0;
  Common::Invoke(*f.owner, 0.1f, [&] { ++ran; });
  bool started = false;
  Scripted::OnUpdate(f.scene.CreateObject("ownerless"), [&](Scripted&) {
    // The update runs every frame, so the exchange lets only the first one start a call.
    if (!std::exchange(started, true)) Common::Invoke(0.1f, [&] { ++ran; });
  });
  f.scene.Frame(0.02f);
  f.scene.RequestReload();
  // This frame lets the requested reload take place. Only 0.04 s have passed by its end, so both
  // calls would still be pending without it.
  f.scene.Frame(0.02f);
  f.scene.Simulate(0.5f);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(f.scene.tweens().ActiveCount(), 0u);
}

TEST(DelayedCall, WithoutAnOwnerItBelongsToTheSceneWhoseCodeRuns) {
  // Two scenes in one process, the player's built first and a scratch scene after it, as
  // the game does: a call started by the first scene's behaviour runs in the first scene.
  Scene live;
  int ran = 0;
  bool started = false;
  live.Load([&](Scene& s) {
    Scripted::OnUpdate(s.CreateObject("caller"), [&](Scripted&) {
      if (!std::exchange(started, true)) Common::Invoke(0.1f, [&] { ++ran; });
    });
  });
  Scene scratch;
  live.Frame(0.02f);
  // Picking the newest scene instead of the running one would swap these two counts.
  EXPECT_EQ(live.tweens().ActiveCount(), 1u);
  EXPECT_EQ(scratch.tweens().ActiveCount(), 0u);
  live.Simulate(0.2f);
  EXPECT_EQ(ran, 1);
}

TEST(DelayedCall, WithoutAnOwnerOrARunningSceneItIsAnErrorAndRunsNothing) {
  // A scene that merely exists is not enough, since none of its code is running when the calls
  // below are made.
  Scene scene;
  engine::LogCapture log;
  int ran = 0;
  engine::Tween call = Common::Invoke(0.1f, [&] { ++ran; });
  Common::Invoke(0.1f, [&] { ++ran; }, [&] { ++ran; });
  scene.Simulate(0.5f);
  EXPECT_FALSE(call);
  EXPECT_EQ(ran, 0);
  ASSERT_EQ(log.ErrorLines().size(), 2u);
  EXPECT_TRUE(log.HasError("pass the behaviour that owns it"));
}
