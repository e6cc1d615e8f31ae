#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/common/AnimatorExtend.h"
#include "game/common/AnimatorOverCallback.h"
#include "tests/engine/animation/AnimationFixture.h"

using animation_test::AnimatedCharacter;
using animation_test::Swing;
using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;

namespace {

constexpr float kFrame = 0.02f;

// A character that loops "Idle" (1 s) on layer 0 and plays "Act" (a clip of `actSeconds`,
// once) on the trigger "Go", with no cross-fade; a second layer "Upper" loops "Wave".
struct Watched {
  AnimatedCharacter c;
  engine::Animator* animator = nullptr;
  std::vector<std::string> calls;  // "progress@0.60", "done@1.20": what ran, at which game time

  explicit Watched(float actSeconds = 1.0f) {
    c.Parameter("Go", AnimatorParameterType::Trigger);
    c.Parameter("Count", AnimatorParameterType::Int);
    auto& idle = c.Clip({Swing("Hips", 0, 10, 1.0f)}, 1.0f);
    auto& act = c.Clip({Swing("Hips", 0, 90, actSeconds)}, actSeconds);
    auto& wave = c.Clip({Swing("Arm", 0, 45, 0.5f)}, 0.5f);
    engine::AnimatorLayer& base = c.Layer("Base");
    base.states = {AnimatedCharacter::State("Idle", &idle), AnimatedCharacter::State("Act", &act, false)};
    engine::AnimatorTransition go;
    go.from = engine::AnimatorTransition::kAnyState;
    go.to = "Act";
    go.conditions = {{"Go", AnimatorConditionMode::If, 0.0f}};
    go.duration = 0.0f;
    base.transitions = {go};
    c.Layer("Upper").states = {AnimatedCharacter::State("Wave", &wave)};
    animator = &c.Wake();
  }

  std::function<void()> Note(std::string what) {
    return [this, what] {
      char at[16];
      std::snprintf(at, sizeof at, "@%.2f", c.scene.time().time);
      calls.push_back(what + at);
    };
  }
  void For(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) c.Frame(kFrame);
  }
  AnimatorOverCallback* Watcher() const { return c.root->GetComponent<AnimatorOverCallback>(); }
};

}  // namespace

// The watch samples every 0.3 s from the request. "Act" starts in the first frame's
// animation step (t = 0.02), so a sample at t reads (t − 0.02) ÷ its length.
TEST(AnimatorCallbacks, SamplesEveryThreeTenthsAndCallsProgressThenCompletion) {
  struct Case {
    const char* name;
    float actSeconds;
    std::optional<float> threshold;  // none: the form without a progress callback
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      // Samples read 0.28, 0.58, 0.88, 1.18: done on the fourth.
      {"no progress callback", 1.0f, std::nullopt, {"done@1.20"}},
      {"default threshold 1: progress never runs", 1.0f, 1.0f, {"done@1.20"}},
      {"half way: the first sample past it", 1.0f, 0.5f, {"progress@0.60", "done@1.20"}},
      {"threshold 0: the first sample", 1.0f, 0.0f, {"progress@0.30", "done@1.20"}},
      {"negative threshold: the first sample", 1.0f, -2.0f, {"progress@0.30", "done@1.20"}},
      // 0.88 is short of 0.95 and the next sample is past the end: only the completion.
      {"threshold and end between two samples", 1.0f, 0.95f, {"done@1.20"}},
      // A state shorter than the period is over at the first sample.
      {"state shorter than a sample period", 0.2f, 0.5f, {"done@0.30"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Watched w(k.actSeconds);
    if (k.threshold) {
      AnimatorExtend::SetTrigger(*w.animator, engine::Animator::StringToHash("Go"), w.Note("done"),
                                 w.Note("progress"), *k.threshold, 0);
    } else {
      AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("done"));
    }
    w.For(3.0f);
    EXPECT_EQ(w.calls, k.calls);
  }
}

// The completion removes the watcher (at the end of that frame), so the object takes the
// next request; a state that has already looped past 1 completes at the first sample.
TEST(AnimatorCallbacks, TheWatcherLeavesAtTheEndAndTheNextRequestIsTaken) {
  Watched w;
  w.For(1.5f);  // Idle, a looping state, is 1.5 loops in
  AnimatorExtend::SetInteger(*w.animator, "Count", 3, w.Note("first"));
  EXPECT_EQ(w.animator->GetInteger("Count"), 3) << "the parameter is set with the request";
  ASSERT_NE(w.Watcher(), nullptr);
  w.For(0.3f);
  EXPECT_EQ(w.calls, std::vector<std::string>{"first@1.80"}) << "Idle reads past 1 at the first sample";
  EXPECT_EQ(w.Watcher(), nullptr) << "the watcher has gone";

  engine::LogCapture log;
  AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("second"));
  w.For(1.5f);
  EXPECT_FALSE(log.HasInfo("already have callback"));
  EXPECT_EQ(w.calls, (std::vector<std::string>{"first@1.80", "second@3.00"}));
}

// One watch per object: a second request (on any layer) sets its parameter and is refused
// with "already have callback"; the pending watch goes on unchanged.
TEST(AnimatorCallbacks, ASecondRequestOnTheSameObjectIsRefused) {
  Watched w;
  AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("first"), w.Note("first progress"), 0.5f, 0);
  engine::LogCapture log;
  AnimatorExtend::SetInteger(*w.animator, "Count", 7, w.Note("second"), 1);
  EXPECT_TRUE(log.HasInfo("already have callback"));
  EXPECT_EQ(w.animator->GetInteger("Count"), 7) << "the refused request's parameter still takes effect";
  w.For(3.0f);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"first progress@0.60", "first@1.20"}));
}

// A request while the animator's object is hidden adds a watcher that does not sample, and
// that refuses later requests; once the object is shown again the watch samples and ends.
TEST(AnimatorCallbacks, AWatchOnAHiddenObjectWaitsUntilItIsShown) {
  Watched w;
  w.c.root->SetActive(false);
  AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("done"));
  w.For(2.0f);
  EXPECT_TRUE(w.calls.empty());
  {
    engine::LogCapture log;
    AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("refused"));
    EXPECT_TRUE(log.HasInfo("already have callback"));
  }
  w.c.root->SetActive(true);
  w.For(2.0f);
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].substr(0, 5), "done@");
  EXPECT_EQ(w.Watcher(), nullptr);
}

// Hiding the object in the middle of a watch pauses it; its callbacks still run once.
TEST(AnimatorCallbacks, HidingTheObjectMidWatchPausesIt) {
  Watched w;
  AnimatorExtend::SetTrigger(*w.animator, "Go", w.Note("done"), w.Note("progress"), 0.5f, 0);
  w.For(0.4f);
  w.c.root->SetActive(false);
  w.For(2.0f);
  EXPECT_TRUE(w.calls.empty()) << "nothing samples while hidden";
  w.c.root->SetActive(true);
  w.For(2.0f);
  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_EQ(w.calls[0].substr(0, 9), "progress@");
  EXPECT_EQ(w.calls[1].substr(0, 5), "done@");
}

// A completion that destroys the animator's object ends the watch without touching it.
TEST(AnimatorCallbacks, ACompletionMayDestroyTheWatchedObject) {
  Watched w;
  const engine::Ref<engine::GameObject> root(w.c.root);
  bool called = false;
  AnimatorExtend::SetTrigger(*w.animator, "Go", [&] {
    called = true;
    w.c.scene.DestroyImmediate(*w.c.root);
  });
  w.For(2.0f);
  EXPECT_TRUE(called);
  EXPECT_FALSE(root);
}
