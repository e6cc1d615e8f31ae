#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/scene/Scene.h"
#include "tests/engine/scene/HookLog.h"
#include "tests/support/Scripted.h"

using namespace engine;

namespace {

// The dot is part of the match, so asking for "Update" does not also pick up "s.FixedUpdate".
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& hook) {
  std::vector<std::string> out;
  std::copy_if(log.begin(), log.end(), std::back_inserter(out),
               [&](const std::string& s) { return s.ends_with("." + hook); });
  return out;
}

// The log is attached after AddComponent returns, so call this inside a build, where Awake is
// deferred; otherwise Awake would find no log.
HookLog& AddLog(GameObject& go, std::vector<std::string>& log, std::string label) {
  auto& h = go.AddComponent<HookLog>();
  h.log = &log;
  h.label = std::move(label);
  return h;
}

// Counts its calls; adds the count of FixedUpdate calls seen at each Update.
class StepCounter final : public Behaviour {
  ENGINE_COMPONENT(StepCounter)
 public:
  int updates = 0;
  int fixedUpdates = 0;
  float lastFixedDelta = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override {
    ++fixedUpdates;
    // Read inside the hook because deltaTime holds the fixed step only there; after the frame it
    // reads as the frame's own delta.
    lastFixedDelta = scene().time().deltaTime;
  }
};

class Reader final : public Behaviour {
  ENGINE_COMPONENT(Reader)
 public:
  int value = 0;
  // Stays -1 until Awake runs, which tells "not woken yet" from a value of 0.
  int seenAtAwake = -1;
  void Awake() override { seenAtAwake = value; }
};

class SelfDestroyer final : public Behaviour {
  ENGINE_COMPONENT(SelfDestroyer)
 public:
  void Update() override {
    scene().DestroyImmediate(gameObject());
    ranAfter = true;  // the memory stays valid until the frame ends
  }
  bool ranAfter = false;
};

}  // namespace

TEST(Lifecycle, CreationRunsBeforeFirstFrameAndFirstFrameBeforeUpdate) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  scene.Load([&](Scene& s) {
    AddLog(s.CreateObject("a"), log, "a");
    AddLog(s.CreateObject("b"), log, "b");
  });
  // Hooks go in passes over the whole build: both objects are awake before either is enabled.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
  log.clear();
  scene.Frame(0.01f);  // shorter than a physics step: no FixedUpdate yet
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST(Lifecycle, FieldsSetInsideABuildAreSeenByAwake) {
  Scene scene;
  Reader* reader = nullptr;
  {
    // Holds back Awake until this scope closes, leaving time to set fields after AddComponent.
    auto build = scene.Build();
    reader = &scene.CreateObject("r").AddComponent<Reader>();
    reader->value = 7;
    EXPECT_EQ(reader->seenAtAwake, -1);
  }
  EXPECT_EQ(reader->seenAtAwake, 7);
}

TEST(Lifecycle, InactiveObjectIsCreatedButStartsOnlyWhenActivated) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* go = nullptr;
  scene.Load([&](Scene& s) {
    go = &s.CreateObject("sleeper");
    go->SetActive(false);
    AddLog(*go, log, "s");
  });
  // Being inactive withholds OnEnable but not Awake.
  EXPECT_EQ(log, (std::vector<std::string>{"s.Awake"}));
  scene.Simulate(0.1f);
  EXPECT_TRUE(Only(log, "Start").empty());
  EXPECT_TRUE(Only(log, "Update").empty());
  log.clear();
  go->SetActive(true);
  // OnEnable runs within SetActive itself, while Start waits for the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"s.OnEnable"}));
  scene.Frame(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"s.OnEnable", "s.Start", "s.Update"}));
}

TEST(Lifecycle, DeactivatingAParentDisablesTheChildrenOnce) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  scene.Load([&](Scene& s) {
    parent = &s.CreateObject("p");
    child = &s.CreateObject("c", &parent->transform());
    AddLog(*child, log, "c");
  });
  log.clear();
  child->SetActive(false);
  parent->SetActive(false);
  child->SetActive(true);  // still inactive in the hierarchy
  // Hiding the child already disabled it, so hiding the parent adds no second OnDisable, and
  // showing the child under a hidden parent adds no OnEnable.
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, PhysicsStepsRunAtAFixedRateWithACappedFrame) {
  Scene scene;
  StepCounter* counter = nullptr;
  scene.Load([&](Scene& s) { counter = &s.CreateObject("c").AddComponent<StepCounter>(); });
  scene.Frame(0.05f);  // two steps, 0.01 s carried over
  EXPECT_EQ(counter->fixedUpdates, 2);
  scene.Frame(0.01f);  // the carried 0.01 completes a third
  EXPECT_EQ(counter->fixedUpdates, 3);
  EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.01f);
  // A frame of ten seconds is cut to the cap, so it cannot spiral.
  scene.Frame(10.0f);
  // The first two frames used up their 0.06 s in three steps, so the long frame adds only what
  // fits in the cap.
  EXPECT_EQ(counter->fixedUpdates, 3 + static_cast<int>(Time::kMaximumDeltaTime / 0.02f));
  // Update runs once per Frame call, however many physics steps that frame holds.
  EXPECT_EQ(counter->updates, 3);
  // Fifty frames of exactly one step give fifty steps.
  const int before = counter->fixedUpdates;
  scene.Simulate(1.0f, 0.02f);
  EXPECT_EQ(counter->fixedUpdates - before, 50);
}

TEST(Lifecycle, EndOfFrameDestroyKeepsTheObjectUntilTheFrameEnds) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* go = nullptr;
  scene.Load([&](Scene& s) {
    go = &s.CreateObject("victim");
    AddLog(*go, log, "v");
  });
  Ref<GameObject> handle(go);
  scene.Destroy(*go);
  // Destroy only schedules the removal, so both the handle and lookup by name still work here.
  EXPECT_TRUE(handle);
  EXPECT_EQ(scene.Find("victim"), go);
  scene.Frame(0.01f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(scene.Find("victim"), nullptr);
  EXPECT_EQ(Only(log, "OnDisable").size(), 1u);
  EXPECT_EQ(Only(log, "OnDestroy").size(), 1u);
}

TEST(Lifecycle, ImmediateDestroyInsideUpdateIsSafeAndHandlesReadNone) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  // A Ref rather than a raw pointer, because it can still be tested after the component is gone.
  Ref<Component> destroyer;
  scene.Load([&](Scene& s) {
    auto& root = s.CreateObject("root");
    destroyer = &root.AddComponent<SelfDestroyer>();
    AddLog(s.CreateObject("child", &root.transform()), log, "child");
    AddLog(s.CreateObject("other"), log, "other");
  });
  scene.Frame(0.01f);
  EXPECT_FALSE(destroyer);
  // Destroying the root takes its child along, and the child's OnDestroy has run by the end of the
  // frame; "other" is untouched.
  EXPECT_EQ(Only(log, "OnDestroy"), (std::vector<std::string>{"child.OnDestroy"}));
  log.clear();
  scene.Frame(0.01f);
  EXPECT_EQ(Only(log, "Update"), (std::vector<std::string>{"other.Update"}));
  EXPECT_EQ(scene.Roots().size(), 1u);
}

// A system may keep a list gathered from a subtree until the scene's structure count moves.
// Every change of what a walk down the hierarchy meets moves it, a destroy asked for during
// the frame by the time the frame ends (before anything reads the list again, and before
// the object's memory is let go); moving, turning or scaling an object does not.
TEST(Lifecycle, TheStructureCountMovesWithEveryChangeOfTheHierarchy) {
  struct Case {
    const char* name;
    bool moves;
    void (*change)(Scene&, GameObject& parent, GameObject& child, GameObject& other);
  };
  const Case cases[] = {
      {"an object made", true, [](Scene& s, GameObject& p, GameObject&, GameObject&) { s.CreateObject("new", &p.transform()); }},
      {"a component added", true, [](Scene&, GameObject&, GameObject& c, GameObject&) { c.AddComponent<StepCounter>(); }},
      {"a component destroyed at once", true,
       [](Scene& s, GameObject&, GameObject& c, GameObject&) { s.DestroyImmediate(*c.GetComponent<StepCounter>()); }},
      {"a component destroyed at the frame's end", true,
       [](Scene& s, GameObject&, GameObject& c, GameObject&) { s.Destroy(*c.GetComponent<StepCounter>()); }},
      {"an object destroyed at once", true, [](Scene& s, GameObject&, GameObject& c, GameObject&) { s.DestroyImmediate(c); }},
      {"an object destroyed at the frame's end", true, [](Scene& s, GameObject&, GameObject& c, GameObject&) { s.Destroy(c); }},
      {"its parent destroyed at the frame's end", true, [](Scene& s, GameObject& p, GameObject&, GameObject&) { s.Destroy(p); }},
      {"an object hidden", true, [](Scene&, GameObject&, GameObject& c, GameObject&) { c.SetActive(false); }},
      {"an object moved to another parent", true,
       [](Scene&, GameObject&, GameObject& c, GameObject& o) { c.transform().SetParent(&o.transform()); }},
      {"an object moved out to the roots", true,
       [](Scene&, GameObject&, GameObject& c, GameObject&) { c.transform().SetParent(nullptr); }},
      {"an object put after its sibling", true,
       [](Scene&, GameObject&, GameObject& c, GameObject&) { c.transform().SetSiblingIndex(1); }},
      {"an object moved, turned and scaled", false,
       [](Scene&, GameObject&, GameObject& c, GameObject&) {
         c.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
         c.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
         c.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    GameObject *parent = nullptr, *child = nullptr, *other = nullptr;
    scene.Load([&](Scene& s) {
      parent = &s.CreateObject("parent");
      child = &s.CreateObject("child", &parent->transform());
      child->AddComponent<StepCounter>();
      s.CreateObject("sibling", &parent->transform());
      other = &s.CreateObject("other");
    });
    scene.Frame(0.01f);
    const uint64_t before = scene.StructureCount();
    c.change(scene, *parent, *child, *other);
    scene.Frame(0.01f);
    EXPECT_EQ(scene.StructureCount() != before, c.moves);
  }
}

TEST(Lifecycle, ReloadDiscardsEverythingButThePreferences) {
  // Declared before the scene, which holds a pointer to it, so it is destroyed after the scene.
  PrefStore prefs;
  Scene scene(&prefs);
  int builds = 0;
  scene.Load([&](Scene& s) {
    ++builds;
    s.CreateObject("level");
    s.CreateTemplate("piece");
  });
  scene.prefs().SetInt("levelIndex", 3);
  Ref<GameObject> old(scene.Find("level"));
  // Only a request: the next Frame discards the objects and runs the Load callback again.
  scene.RequestReload();
  scene.Frame(0.01f);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(old);
  EXPECT_NE(scene.Find("level"), nullptr);
  // One level and one piece: templates count as objects, and nothing from the first build remains.
  EXPECT_EQ(scene.ObjectCount(), 2u);
  EXPECT_EQ(scene.prefs().GetInt("levelIndex"), 3);
}

// A load starts from nothing of the one before: the global source seeded from the run seed
// before anything wakes, the clock at 0, and no part of a physics step left over, so the
// steps fall on the same frames of a level whatever was played before it.
TEST(Lifecycle, EachLoadStartsFromItsRunSeedWithTheClockAtZero) {
  struct Start {
    float drawnAtWake = -1.0f;
    double clockAtWake = -1.0;
    std::vector<int> stepsPerFrame;
    bool operator==(const Start&) const = default;
  };
  Scene scene;
  scene.SetRunSeed(5);
  std::vector<Start> starts(3);
  Start* current = &starts[0];
  scene.Load([&](Scene& s) {
    auto& probe = s.CreateObject("probe").AddComponent<testing_support::Scripted>();
    probe.onAwake = [&](testing_support::Scripted&) {
      current->drawnAtWake = GlobalRandom::Current().Value();
      current->clockAtWake = scene.time().time;
    };
    probe.onFixedUpdate = [&](testing_support::Scripted&) {
      if (!current->stepsPerFrame.empty()) ++current->stepsPerFrame.back();  // not the reload's frame
    };
  });
  // Frames of 0.015 s leave part of a 0.02 s step over, a different part each frame.
  const auto play = [&](Start& start) {
    for (int i = 0; i < 7; ++i) {
      start.stepsPerFrame.push_back(0);
      scene.Frame(0.015);
    }
  };
  play(starts[0]);
  for (size_t i = 1; i < starts.size(); ++i) {
    current = &starts[i];
    scene.RequestReload();
    scene.Frame(0.015 * static_cast<double>(i));  // the reload's frame; the next load starts after it
    play(starts[i]);
    EXPECT_EQ(starts[i], starts[0]) << "load " << i;
    EXPECT_DOUBLE_EQ(scene.time().time, 7 * 0.015);
  }
  EXPECT_EQ(scene.RunSeed(), 5u);
  EXPECT_GE(scene.time().totalTime, 3 * 7 * 0.015) << "the total time goes on over the loads";

  // Without a run seed of its own, each load takes a fresh one.
  scene.SetRunSeed(std::nullopt);
  scene.RequestReload();
  scene.Frame(0.0);
  const uint32_t first = scene.RunSeed();
  scene.RequestReload();
  scene.Frame(0.0);
  EXPECT_NE(scene.RunSeed(), first);
}

TEST(Lifecycle, TemplatesGetNoHooks) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  scene.Load([&](Scene& s) { AddLog(s.CreateTemplate("tmpl"), log, "t"); });
  scene.Simulate(0.1f);
  EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, TheCurrentSceneIsTheOneWhoseCodeRuns) {
  Scene outer;
  std::vector<Scene*> seen;
  std::unique_ptr<Scene> inner;
  auto& probe = outer.CreateObject("builder").AddComponent<testing_support::Scripted>();
  probe.onUpdate = [&](testing_support::Scripted&) {
    seen.push_back(Scene::Current());
    // Builds the inner scene only once, so later updates would add just the entry above.
    if (inner) return;
    inner = std::make_unique<Scene>();
    inner->Load([&](Scene& s) {
      s.CreateObject("woken").AddComponent<testing_support::Scripted>().onAwake =
          [&](testing_support::Scripted&) { seen.push_back(Scene::Current()); };
    });
    seen.push_back(Scene::Current());  // back to the outer scene once the inner is built
  };
  // Outside a frame or a build no scene is current.
  EXPECT_EQ(Scene::Current(), nullptr);
  outer.Frame(0.02f);
  EXPECT_EQ(Scene::Current(), nullptr);
  // In order: the outer scene during Update, the inner one while its object wakes, and the outer
  // one again after the nested Load.
  EXPECT_EQ(seen, (std::vector<Scene*>{&outer, inner.get(), &outer}));
}
