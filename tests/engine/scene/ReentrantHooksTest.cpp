// Hooks that change the hierarchy while the scene is calling them: every combination of
// hook, action and target, checked for paired hooks and a consistent hierarchy after each
// step of a short life. The sanitizer build runs it too, where a slip shows as a bad read.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

enum class Hook { Awake, OnEnable, OnDisable, OnDestroy };
enum class Action { Hide, Show, Destroy, DestroyImmediate, MoveAway, MoveToRoot };
enum class Target { Self, Parent, Child };
enum class Creation { InTheBuild, AddedLater };

const char* Name(Hook h) {
  constexpr const char* names[] = {"Awake", "OnEnable", "OnDisable", "OnDestroy"};
  return names[static_cast<int>(h)];
}
const char* Name(Action a) {
  constexpr const char* names[] = {"SetActive(false)", "SetActive(true)", "Destroy",
                                   "DestroyImmediate", "SetParent(other)", "SetParent(null)"};
  return names[static_cast<int>(a)];
}
const char* Name(Target t) {
  constexpr const char* names[] = {"itself", "its parent", "its child"};
  return names[static_cast<int>(t)];
}

// What one probe saw, kept outside the scene so it outlives the probe.
struct Seen {
  std::vector<std::string> hooks;
  int updatesWhileInactive = 0;
};
using Record = std::map<std::string, Seen>;

// Notes every hook; every object of the fixture carries one or more.
class Probe final : public Behaviour {
  ENGINE_COMPONENT(Probe)
 public:
  Record* record = nullptr;
  std::string label;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Update() override {
    if (!IsActiveAndEnabled() || !gameObject().ActiveInHierarchy()) {
      ++(*record)[label].updatesWhileInactive;
    }
  }

 private:
  void Note(const char* hook) { (*record)[label].hooks.emplace_back(hook); }
};

// The probe that acts: the first time `hook` runs, it does `action` to `target`.
class Actor final : public Behaviour {
  ENGINE_COMPONENT(Actor)
 public:
  Record* record = nullptr;
  Hook hook = Hook::Awake;
  Action action = Action::Hide;
  Target target = Target::Self;
  Ref<GameObject> other;
  bool done = false;

  void Awake() override { Act(Hook::Awake); }
  void OnEnable() override { Act(Hook::OnEnable); }
  void OnDisable() override { Act(Hook::OnDisable); }
  void OnDestroy() override { Act(Hook::OnDestroy); }

 private:
  void Act(Hook now) {
    (*record)["actor"].hooks.emplace_back(Name(now));
    if (now != hook || done) return;
    done = true;
    GameObject* t = &gameObject();
    if (target == Target::Parent) {
      Transform* p = transform().Parent();
      t = p ? &p->gameObject() : nullptr;
    } else if (target == Target::Child) {
      t = transform().ChildCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
    }
    if (!t) return;
    switch (action) {
      case Action::Hide: t->SetActive(false); break;
      case Action::Show: t->SetActive(true); break;
      case Action::Destroy: scene().Destroy(*t); break;
      case Action::DestroyImmediate: scene().DestroyImmediate(*t); break;
      case Action::MoveAway:
        if (GameObject* o = other.Get()) t->transform().SetParent(&o->transform(), true);
        break;
      case Action::MoveToRoot: t->transform().SetParent(nullptr, true); break;
    }
  }
};

struct Case {
  Hook hook;
  Action action;
  Target target;
  Creation creation;
};

std::string Describe(const Case& c) {
  return std::string(Name(c.action)) + " on " + Name(c.target) + " from " + Name(c.hook) +
         (c.creation == Creation::InTheBuild ? ", built with the scene" : ", added later");
}

// Enable and disable alternate, starting with enable; OnDestroy comes once, last, and only
// after Awake; a destroyed component ends disabled.
void ExpectPaired(const std::string& label, const std::vector<std::string>& hooks, bool over) {
  SCOPED_TRACE(label);
  bool enabled = false;
  bool awake = false;
  bool destroyed = false;
  for (const std::string& h : hooks) {
    EXPECT_FALSE(destroyed) << h << " after OnDestroy";
    if (h == "Awake") {
      EXPECT_FALSE(awake) << "Awake twice";
      awake = true;
    } else if (h == "OnEnable") {
      EXPECT_TRUE(awake) << "OnEnable before Awake";
      EXPECT_FALSE(enabled) << "OnEnable twice without OnDisable";
      enabled = true;
    } else if (h == "OnDisable") {
      EXPECT_TRUE(enabled) << "OnDisable without OnEnable";
      enabled = false;
    } else if (h == "OnDestroy") {
      EXPECT_TRUE(awake) << "OnDestroy before Awake";
      EXPECT_FALSE(enabled) << "OnDestroy while enabled";
      destroyed = true;
    }
  }
  if (over) {
    EXPECT_EQ(awake, destroyed) << "the scene has ended: every woken probe is destroyed";
  }
}

bool LastIsEnable(const std::vector<std::string>& hooks) {
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    if (*it == "OnEnable") return true;
    if (*it == "OnDisable") return false;
  }
  return false;
}

// Every live object is reachable from a root exactly once, parents and children agree, the
// active state follows the parents, and each probe's last hook matches its state.
void ExpectConsistent(const Scene& scene, const Record& record) {
  size_t reachable = 0;
  std::vector<const Transform*> stack;
  for (const Transform* root : scene.Roots()) {
    EXPECT_TRUE(root->IsAlive());
    EXPECT_EQ(root->Parent(), nullptr);
    stack.push_back(root);
  }
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    ++reachable;
    const GameObject& go = t->gameObject();
    const Transform* parent = t->Parent();
    EXPECT_EQ(go.ActiveInHierarchy(),
              go.ActiveSelf() && (!parent || parent->gameObject().ActiveInHierarchy()))
        << go.Name();
    for (const auto& c : go.Components()) {
      if (!c->IsAlive()) continue;
      EXPECT_EQ(c->IsActiveAndEnabled(), c->IsEnabled() && go.ActiveInHierarchy()) << go.Name();
      std::string label;
      if (auto* p = dynamic_cast<const Probe*>(c.get())) label = p->label;
      if (dynamic_cast<const Actor*>(c.get())) label = "actor";
      if (auto it = record.find(label); it != record.end()) {
        EXPECT_EQ(LastIsEnable(it->second.hooks), c->IsActiveAndEnabled()) << label;
      }
    }
    for (const Transform* child : t->Children()) {
      EXPECT_TRUE(child->IsAlive()) << "a destroyed child is still listed under " << go.Name();
      if (!child->IsAlive()) continue;
      EXPECT_EQ(child->Parent(), t);
      stack.push_back(child);
    }
  }
  EXPECT_EQ(reachable, scene.ObjectCount()) << "objects lost from, or left in, the hierarchy";
}

// Set up before it is added, so that a probe added outside a build hears its own Awake.
void AddProbe(GameObject& go, Record& record, std::string label) {
  auto probe = std::make_unique<Probe>();
  probe->record = &record;
  probe->label = std::move(label);
  go.AddComponent(std::move(probe));
}

void Live(const Case& c) {
  Record record;  // outlives the scene, whose teardown still calls hooks
  LogCapture log;  // refused moves are reported; they are not what this test reads
  {
    Scene scene;
    GameObject* self = nullptr;
    GameObject* parent = nullptr;
    GameObject* grand = nullptr;
    GameObject* other = nullptr;
    const auto addActor = [&] {
      auto actor = std::make_unique<Actor>();
      actor->record = &record;
      actor->hook = c.hook;
      actor->action = c.action;
      actor->target = c.target;
      actor->other = other;
      Ref<GameObject> alive(self);
      self->AddComponent(std::move(actor));
      if (alive) AddProbe(*self, record, "self after");
    };
    scene.Load([&](Scene& s) {
      grand = &s.CreateObject("grand");
      parent = &s.CreateObject("parent", &grand->transform());
      self = &s.CreateObject("self", &parent->transform());
      GameObject& child = s.CreateObject("child", &self->transform());
      GameObject& grandchild = s.CreateObject("grandchild", &child.transform());
      other = &s.CreateObject("other");
      AddProbe(*grand, record, "grand");
      AddProbe(*parent, record, "parent");
      AddProbe(*self, record, "self before");
      AddProbe(child, record, "child");
      AddProbe(grandchild, record, "grandchild");
      AddProbe(*other, record, "other");
      if (c.creation == Creation::InTheBuild) addActor();
    });
    Ref<GameObject> selfRef(self), parentRef(parent), grandRef(grand);
    if (c.creation == Creation::AddedLater) addActor();
    // A short life that runs every hook of the actor: frames, its parent hidden and shown,
    // its grandparent destroyed, and the end of the scene.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [&] { scene.Frame(0.02f); }},
        {"parent hidden", [&] { if (parentRef) parentRef->SetActive(false); }},
        {"frame", [&] { scene.Frame(0.02f); }},
        {"parent shown", [&] { if (parentRef) parentRef->SetActive(true); }},
        {"frame", [&] { scene.Frame(0.02f); }},
        {"self hidden and shown", [&] {
           if (selfRef) selfRef->SetActive(false);
           if (selfRef) selfRef->SetActive(true);
         }},
        {"grandparent destroyed", [&] { if (grandRef) scene.DestroyImmediate(*grandRef); }},
        {"frame", [&] { scene.Frame(0.02f); }},
    };
    for (const auto& [what, step] : steps) {
      SCOPED_TRACE(what);
      step();
      ExpectConsistent(scene, record);
      for (const auto& [label, seen] : record) ExpectPaired(label, seen.hooks, false);
    }
  }
  for (const auto& [label, seen] : record) {
    ExpectPaired(label, seen.hooks, true);
    EXPECT_EQ(seen.updatesWhileInactive, 0) << label << " ran Update while inactive";
  }
}

}  // namespace

TEST(ReentrantHooks, EveryHookActionAndTargetKeepsHooksPairedAndTheHierarchyWhole) {
  for (Hook hook : {Hook::Awake, Hook::OnEnable, Hook::OnDisable, Hook::OnDestroy}) {
    for (Action action : {Action::Hide, Action::Show, Action::Destroy, Action::DestroyImmediate,
                          Action::MoveAway, Action::MoveToRoot}) {
      for (Target target : {Target::Self, Target::Parent, Target::Child}) {
        for (Creation creation : {Creation::InTheBuild, Creation::AddedLater}) {
          const Case c{hook, action, target, creation};
          SCOPED_TRACE(Describe(c));
          Live(c);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}
