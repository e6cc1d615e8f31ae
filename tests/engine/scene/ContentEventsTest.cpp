/*
 * Checks how event handlers, each a target object and an operation name, are resolved, raised,
 * checked and copied with their object. Small components offer operations that append a line to a
 * shared list, so a test can compare exactly what ran, on which object and in what order. Tests
 * that run operations create a Calls first, because the operations write through a global pointer
 * that is set only while one lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/ContentEvents.h"
#include "engine/scene/IOperations.h"
#include "engine/scene/Scene.h"

using engine::ContentEvents;
using engine::EventHandler;

namespace {

std::vector<std::string>* gCalls = nullptr;  // what the operations below ran, in order

// Two component types that offer operations, one of them under a name both offer.
class Door final : public engine::Component, public engine::IOperations {
  ENGINE_COMPONENT(Door)

 public:
  void Open() { gCalls->push_back("Door.Open on " + gameObject().Name()); }
  void Shut() { gCalls->push_back("Door.Shut on " + gameObject().Name()); }
  std::span<const engine::Operation> Operations() const override {
    // Static because the returned span only points at the array, which has to outlive the call.
    static constexpr engine::Operation kOperations[] = {engine::Operation::Of<&Door::Open>("Open"),
                                                        engine::Operation::Of<&Door::Shut>("Shut")};
    return kOperations;
  }
};

class Lamp final : public engine::Component, public engine::IOperations {
  ENGINE_COMPONENT(Lamp)

 public:
  void Open() { gCalls->push_back("Lamp.Open on " + gameObject().Name()); }
  std::span<const engine::Operation> Operations() const override {
    // The same bare name as Door's, so on an object with both components "Open" alone is
    // ambiguous.
    static constexpr engine::Operation kOperations[] = {engine::Operation::Of<&Lamp::Open>("Open")};
    return kOperations;
  }
};

// Holds an event field as a component that raises one would.
class Switch final : public engine::Component {
  ENGINE_COMPONENT(Switch)

 public:
  std::vector<EventHandler> onPress;
  void Fields(engine::FieldVisitor& v) override { v("onPress", onPress); }
};

// Lends its list to the operations for as long as it lives. Only one may exist at a time: a second
// would take over the pointer and clear it when it ends.
struct Calls {
  std::vector<std::string> list;
  Calls() { gCalls = &list; }
  ~Calls() { gCalls = nullptr; }
};

EventHandler On(engine::GameObject* target, std::string operation) { return {target, std::move(operation)}; }

}  // namespace

TEST(ContentEvents, RaiseCallsEachHandlerInOrderAndPassesOverGoneTargets) {
  Calls calls;
  engine::Scene scene;
  auto& door = scene.CreateObject("Front Door");
  door.AddComponent<Door>();
  auto& hall = scene.CreateObject("Hall");
  hall.AddComponent<Door>();
  hall.AddComponent<Lamp>();
  auto& gone = scene.CreateObject("Gone");
  gone.AddComponent<Door>();
  // Mixes bare names with ones that carry the component type. Hall has a Door as well, so
  // "Lamp.Open" also shows that the prefix picks the component.
  const std::vector<EventHandler> handlers = {On(&door, "Shut"), On(&gone, "Open"), On(&hall, "Lamp.Open"),
                                              On(&door, "Door.Open")};
  // Destroyed only after the handlers were made, so one of them still refers to an object that is
  // gone. Four handlers therefore give three calls.
  scene.DestroyImmediate(gone);
  engine::LogCapture log;
  ContentEvents::Raise(handlers);
  EXPECT_EQ(calls.list, (std::vector<std::string>{"Door.Shut on Front Door", "Lamp.Open on Hall",
                                                  "Door.Open on Front Door"}));
  EXPECT_TRUE(log.ErrorLines().empty()) << "a destroyed target is simply passed over";
}

TEST(ContentEvents, AHandlerThatDoesNotResolveSaysWhy) {
  Calls calls;
  engine::Scene scene;
  auto& door = scene.CreateObject("Door");
  door.AddComponent<Door>();
  auto& hall = scene.CreateObject("Hall");
  hall.AddComponent<Door>();
  hall.AddComponent<Lamp>();
  auto& bare = scene.CreateObject("Bare");
  struct Case {
    EventHandler handler;
    std::string problem;  // empty: it resolves
  };
  // Hall carries both a Door and a Lamp. "Shut" resolves there without a prefix since only Door
  // offers it, while "Open" needs one.
  const std::vector<Case> cases = {
      {On(&door, "Open"), ""},
      {On(&hall, "Shut"), ""},
      {On(&hall, "Door.Open"), ""},
      {On(&door, "Opne"), "\"Door\" has no operation \"Opne\" (it offers Door.Open, Door.Shut)"},
      {On(&door, "Lamp.Open"), "\"Door\" has no operation \"Lamp.Open\" (it offers Door.Open, Door.Shut)"},
      {On(&bare, "Open"), "\"Bare\" has no operation \"Open\" (none of its components offers one)"},
      {On(&hall, "Open"),
       "on \"Hall\" both Door and Lamp offer \"Open\": write \"Door.Open\" or \"Lamp.Open\""},
      {On(nullptr, "Open"), "the handler has no target object"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.handler.operation);
    std::string problem;
    // Resolving must not run the operation: the list is compared as a whole further down, and a
    // call made here would show up in it.
    const bool resolves = ContentEvents::Resolve(k.handler, &problem).component != nullptr;
    EXPECT_EQ(resolves, k.problem.empty());
    EXPECT_EQ(problem, k.problem);
  }
  // Raising one that does not resolve is an error line, and the rest still run.
  engine::LogCapture log;
  // The misspelt handler comes first, so the call that follows proves that a failure does not end
  // the round.
  ContentEvents::Raise(std::vector<EventHandler>{On(&door, "Opne"), On(&door, "Open")});
  EXPECT_EQ(calls.list, std::vector<std::string>{"Door.Open on Door"});
  EXPECT_TRUE(log.HasError("has no operation \"Opne\""));
}

// The check names the owner and the handler's field, so the content check places it.
TEST(ContentEvents, TheCheckNamesTheFieldOfEachHandlerThatDoesNotResolve) {
  // No Calls is needed, as checking handlers does not run their operations.
  engine::Scene scene;
  auto& door = scene.CreateObject("Door");
  door.AddComponent<Door>();
  auto& button = scene.CreateObject("Button");
  auto& press = button.AddComponent<Switch>();
  // The index in a reported field counts from 0: "Slam" is onPress/1 and the handler without a
  // target is onPress/2. The path ends in the part at fault, operation or target.
  press.onPress = {On(&door, "Open"), On(&door, "Slam"), On(nullptr, "Open")};
  engine::LogCapture log;
  EXPECT_FALSE(ContentEvents::Check(press, "onPress", press.onPress));
  EXPECT_EQ(log.ErrorLines(), (std::vector<std::string>{
                                  "Switch on \"Button\": field \"onPress/1/operation\": \"Door\" has no operation "
                                  "\"Slam\" (it offers Door.Open, Door.Shut)",
                                  "Switch on \"Button\": field \"onPress/2/target\": the handler has no target object"}));
  // Leaves only the handler that resolves, and the check then passes.
  press.onPress.resize(1);
  EXPECT_TRUE(ContentEvents::Check(press, "onPress", press.onPress));
}

// A copy's handlers call the copy's components, not the template's.
TEST(ContentEvents, ACopysHandlersPointIntoTheCopy) {
  Calls calls;
  engine::Scene scene;
  auto& original = scene.CreateTemplate("Room");
  // A child of the template being copied, so the handler's target is inside the copied tree and
  // has a counterpart in the copy.
  auto& door = scene.CreateTemplate("Door", &original.transform());
  door.AddComponent<Door>();
  auto& press = original.AddComponent<Switch>();
  press.onPress = {On(&door, "Open")};
  engine::GameObject& copy = scene.Instantiate(original);
  // Renames only the copy's door, so the recorded line tells the two apart: a handler still
  // pointing at the template would give "Door.Open on Door".
  copy.transform().Children()[0]->gameObject().SetName("Copied Door");
  ContentEvents::Raise(copy.GetComponent<Switch>()->onPress);
  EXPECT_EQ(calls.list, std::vector<std::string>{"Door.Open on Copied Door"});
}
