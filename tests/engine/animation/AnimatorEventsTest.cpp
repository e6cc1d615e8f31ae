/*
 * Checks that marks on animator states reach the operations bound to them, by counting the rings
 * of a bell. The fixture first wakes a character with two looping layers and makes the bell; the
 * bindings, which point at the bell's object, are attached in a second step. Frames of fixed
 * length then carry the states past their marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorEvents.h"
#include "engine/core/Log.h"
#include "engine/scene/IOperations.h"
#include "tests/engine/animation/AnimationFixture.h"

using animation_test::AnimatedCharacter;
using animation_test::Swing;

namespace {

// Counts the calls content binds to it.
class Bell final : public engine::Component, public engine::IOperations {
  ENGINE_COMPONENT(Bell)

 public:
  int rung = 0;
  void Ring() { ++rung; }
  std::span<const engine::Operation> Operations() const override {
    // Static, since the returned span only points at the table and must stay valid after the call.
    static constexpr engine::Operation kOperations[] = {engine::Operation::Of<&Bell::Ring>("Ring")};
    return kOperations;
  }
};

// "Walk" loops (1 s) with a mark "Step" at 0.5; "Wave" loops on a second layer with a mark
// of the same name.
struct Marked {
  AnimatedCharacter c;
  engine::Animator* animator = nullptr;
  Bell* bell = nullptr;

  // Both clips last 1 s, so a mark's normalized time is also its time in seconds within each loop.
  // Layers and marks are in place before the character wakes.
  Marked() {
    auto& walk = c.Clip({Swing("Leg", 0, 30, 1.0f)}, 1.0f);
    auto& wave = c.Clip({Swing("Arm", 0, 30, 1.0f)}, 1.0f);
    engine::AnimatorState walking = AnimatedCharacter::State("Walk", &walk);
    walking.events = {{"Step", 0.5f}};
    c.Layer("Base").states = {walking};
    engine::AnimatorState waving = AnimatedCharacter::State("Wave", &wave);
    waving.events = {{"Step", 0.25f}};
    c.Layer("Upper").states = {waving};
    animator = &c.Wake();
    bell = &c.scene.CreateObject("Bell").AddComponent<Bell>();
  }

  engine::AnimatorEvents& Listen(std::vector<engine::AnimatorEventBinding> bindings) {
    // Held until the return, it puts off the waking of the new component until its bindings are
    // set; they are checked at that moment.
    auto build = c.scene.Build();
    auto& events = c.root->AddComponent<engine::AnimatorEvents>();
    events.bindings = std::move(bindings);
    return events;
  }
  void For(float seconds) {
    // Adding 0.5 rounds to the nearest whole number of frames: 3 s makes 150, even if the division
    // falls just short.
    for (int i = 0, n = static_cast<int>(seconds / 0.02f + 0.5f); i < n; ++i) c.Frame(0.02f);
  }
};

}  // namespace

TEST(AnimatorEvents, AMarkPassedCallsItsHandlersOncePerPass) {
  // An empty state name listens to every state. In 3 s Walk passes its mark at 0.5, 1.5 and 2.5
  // and Wave at 0.25, 1.25 and 2.25, which makes 3, 3 and 6 rings.
  struct Case {
    const char* state;
    int rungIn3Seconds;
  };
  // Three loops of each layer: Walk's Step passes 3 times, Wave's 3 times.
  for (const Case& k : {Case{"Walk", 3}, Case{"Wave", 3}, Case{"", 6}}) {
    SCOPED_TRACE(std::string("state \"") + k.state + "\"");
    Marked m;
    m.Listen({{k.state, "Step", {{&m.bell->gameObject(), "Ring"}}}});
    m.For(3.0f);
    EXPECT_EQ(m.bell->rung, k.rungIn3Seconds);
  }
}

TEST(AnimatorEvents, StopsListeningWhileDisabled) {
  Marked m;
  engine::AnimatorEvents& events = m.Listen({{"Walk", "Step", {{&m.bell->gameObject(), "Ring"}}}});
  m.For(1.0f);
  EXPECT_EQ(m.bell->rung, 1);
  // Walk runs on meanwhile and passes its mark at 1.5 and 2.5 s. Those passes are not made up for
  // later: after enabling, only the one at 3.5 s rings.
  events.SetEnabled(false);
  m.For(2.0f);
  EXPECT_EQ(m.bell->rung, 1);
  events.SetEnabled(true);
  m.For(1.0f);
  EXPECT_EQ(m.bell->rung, 2);
}

// What content may get wrong is said when the component wakes, at its field.
TEST(AnimatorEvents, WakingChecksTheStateTheMarkAndTheHandlers) {
  const auto ring = [](Bell* bell, const char* op) {
    return std::vector<engine::EventHandler>{{&bell->gameObject(), op}};
  };
  struct Case {
    const char* state;      // "" for any state
    const char* mark;
    const char* operation;  // what the bell is asked to do
    std::string error;      // "" for none
  };
  const Case cases[] = {
      {"Walk", "Step", "Ring", ""},
      {"", "Step", "Ring", ""},
      {"Run", "Step", "Ring", "field \"bindings/0/state\": the animator's controller has no state \"Run\""},
      {"Walk", "Stomp", "Ring", "field \"bindings/0/event\": the state \"Walk\" has no mark \"Stomp\""},
      {"", "Stomp", "Ring", "field \"bindings/0/event\": no state of the animator's controller has mark \"Stomp\""},
      {"Walk", "Step", "Rign", "field \"bindings/0/handlers/0/operation\": \"Bell\" has no operation \"Rign\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + "|" + c.mark + "|" + c.operation);
    Marked m;
    // Opened after the character is built and before the bindings are attached, so that the lines
    // counted are those of the listener waking.
    engine::LogCapture log;
    m.Listen({{c.state, c.mark, ring(m.bell, c.operation)}});
    if (c.error.empty()) {
      EXPECT_TRUE(log.ErrorLines().empty()) << (log.ErrorLines().empty() ? "" : log.ErrorLines()[0]);
    } else {
      ASSERT_EQ(log.ErrorLines().size(), 1u);
      EXPECT_NE(log.ErrorLines()[0].find("AnimatorEvents on \"Character\": " + c.error), std::string::npos)
          << log.ErrorLines()[0];
    }
  }
}
