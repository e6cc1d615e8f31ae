#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GlobalRandom.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenScheduler.h"

namespace engine {

// The running world: owns every game object (live ones and templates), runs the frame, and
// holds the clock, the routines, the tweens, the systems and the preference store.
//
// One frame (Frame), in this order:
//   0. systems' BeginFrame (input takes the frame's state, the overlay its clicks)
//   1. Start of behaviours that became active since the last frame
//   2. physics steps at the fixed rate, each: FixedUpdate of every behaviour, then every
//      system's FixedStep (the physics world steps and reports contacts)
//   3. Start of behaviours created during the physics steps, then Update of every behaviour
//   4. routines whose wait is over
//   5. tweens (delayed calls and eased moves); a tween's time counts from the frame it
//      was started in, so one started during this frame first moves in the next
//   6. systems' LateFrame (animators, particles)
//   7. end-of-frame destroys, last, because anything before may destroy objects that the
//      rest of the frame still expects to find; then a requested reload
// Wherever systems run (0, 2, 6 and a reload), they run by their declared stages
// (SystemStage: input, overlay, controls, physics, poses, animation, particles, camera),
// never by the order they happened to be made in.
// A paused scene's frame runs only 0 and 7: the input and the overlay go on (so a pause
// screen's buttons work), game time stands still, and no behaviour hook, physics step,
// routine, tween or system's LateFrame runs.
// The app hands the window's events to the input before the frame; drawing happens after it.
class Scene {
 public:
  // `prefs` outlives the scene (it survives reloads); null gives a memory-only store.
  explicit Scene(PrefStore* prefs = nullptr);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene whose frame, build, reload or hook is running on this thread (the innermost
  // when one scene's hook builds another); null outside all of them. Helpers that are not
  // told their scene (an owner-less delayed call) take this one, which is always the scene
  // of the code that calls them.
  static Scene* Current();

  // A new live object, active, at the origin, under `parent` (local values) or at the root.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A new template object: outside the running world, copied but never run. Children
  // created under a template are templates too.
  GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);

  // A deep copy of `original` and everything under it, with its components' fields; every
  // reference into the copied hierarchy points at the copy. Under `parent` the original's
  // local placement is kept as local values, unless `worldPositionStays`, which keeps its
  // world placement. The copy's root is named like the original plus " (Clone)".
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                          bool worldPositionStays = false);
  // The same, placed at a world position and rotation (under `parent` when given).
  GameObject& Instantiate(const GameObject& original, const Vector3& position,
                          const Quaternion& rotation, Transform* parent = nullptr);

  // Destroys at the end of the frame; the object and its handles stay valid until then.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destroys now: hooks run, handles read as none. The memory is freed at the end of the
  // frame, so a behaviour that destroys its own object may still return safely.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // Creation scope: while one is open, Awake (and then OnEnable) of new components is held
  // back until the outermost scope closes, so that fields set in between are seen, and
  // references among the new objects resolve. Use Build() for the RAII form.
  void BeginBuild();
  void EndBuild();
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene) : _scene(scene) { _scene.BeginBuild(); }
    ~BuildScope() { _scene.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& _scene;
  };
  [[nodiscard]] BuildScope Build() { return BuildScope(*this); }

  // Runs one frame of `deltaTime` seconds (cut to Time::kMaximumDeltaTime). A double, so
  // that a caller's exact frame length (1.0 / 60) keeps long runs on their frame count.
  void Frame(double deltaTime);
  // Runs whole frames of `frameDelta` until `seconds` of game time have passed (rounded to
  // the nearest whole frame; nothing for a length that is not positive).
  void Simulate(double seconds, double frameDelta = Time::kFixedDeltaTime);

  // How the scene is built: called now by Load, and again after each reload.
  using Builder = std::function<void(Scene&)>;
  void Load(Builder builder);
  // At the end of the current frame, destroys everything and builds the scene again;
  // the preference store and the systems survive.
  void RequestReload() { _reloadRequested = true; }
  int LoadCount() const { return _loadCount; }

  // Pauses or resumes the frames from the next one on (see the frame order above). The
  // state survives reloads; whoever pauses resumes.
  void SetPaused(bool paused) { _paused = paused; }
  bool Paused() const { return _paused; }

  // The run seed: every load seeds the scene's global random source with it before
  // anything is built, so that a level repeats from its run seed and its inputs. Fixed, every
  // load takes the same one; unset (the default), each load takes a fresh one from the
  // process-wide seed source, so runs differ. Takes effect at the next load.
  void SetRunSeed(std::optional<uint32_t> seed) { _fixedRunSeed = seed; }
  // The current load's run seed.
  uint32_t RunSeed() const { return _runSeed; }
  // The scene's global random source (also GlobalRandom::Current() inside its frames,
  // builds and hooks).
  GlobalRandom& random() { return _random; }

  const Time& time() const { return _time; }
  TweenScheduler& tweens() { return _tweens; }
  RoutineScheduler& routines() { return _routines; }
  PrefStore& prefs() { return *_prefs; }
  // The screen this scene is shown on; the backend sets it, and it survives reloads.
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }

  // Adds a system of type S, which states its stage (S::kStage): its hooks run among the
  // others' in the stages' order (SceneSystem.h). One added while the systems' hooks run
  // joins them from the next walk on.
  template <class S, class... Args>
  S& AddSystem(Args&&... args);
  template <class S>
  S* GetSystem() const;
  // The systems in the order their hooks run.
  std::vector<const SceneSystem*> Systems() const;

  const std::vector<Transform*>& Roots() const { return _roots; }
  const std::vector<Transform*>& TemplateRoots() const { return _templateRoots; }
  // The first active live object with that name, in hierarchy order; null when none.
  GameObject* Find(std::string_view name) const;
  // The first live component of type T on an active object, in hierarchy order.
  template <class T>
  T* FindObjectOfType() const;
  size_t ObjectCount() const { return _objects.size(); }
  // Counts every change of a transform's placement or parent and of an object's layer, so
  // that a system can tell cheaply whether anything moved since it last looked.
  uint64_t ChangeCount() const { return _changeCount; }
  // Counts every change of what a walk down the hierarchy meets: an object made, destroyed,
  // moved to another parent or place among its siblings, shown or hidden, and a component
  // added or destroyed; so that a list gathered from a subtree (GetComponentsInChildren)
  // can be kept until this moves.
  uint64_t StructureCount() const { return _structureCount; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;

  // Makes this scene the current one while it lives and restores the previous one after.
  class CurrentScope {
   public:
    explicit CurrentScope(Scene& scene);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    Scene* _previous;
    GlobalRandom::Use _random;
  };

  GameObject& NewObject(std::string name, Transform* parent, bool isTemplate);
  void RegisterComponent(Component& component);
  // Runs OnEnable or OnDisable when the component's state no longer matches the last of
  // them it heard.
  void MatchEnableHooks(Component& component);
  void RunPendingStarts();
  void RunFixedStep();
  void RunUpdates();
  void FlushDestroys();
  void RunRequestedReload();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  // Frees what was destroyed: objects, and the dead entries of component lists.
  void ReleaseDestroyed();
  void ClearAll();
  // Builds the scene with `_builder` under a fresh run seed.
  void RunBuilder();
  void AddSystemEntry(std::type_index type, SystemStage stage, std::unique_ptr<SceneSystem> system);
  // Runs `hook` on every system in order; systems added meanwhile join after the walk.
  template <class F>
  void EachSystem(F&& hook);
  void CopyHierarchy(const GameObject& source, Transform* parent,
                     std::vector<std::pair<const Object*, Object*>>& map,
                     std::vector<std::pair<const Component*, Component*>>& components);

  PrefStore* _prefs;
  std::unique_ptr<PrefStore> _ownPrefs;
  Screen _screen;
  std::optional<uint32_t> _fixedRunSeed;
  uint32_t _runSeed = 0;
  GlobalRandom _random;
  Time _time;
  double _accumulator = 0.0;
  TweenScheduler _tweens;
  RoutineScheduler _routines;

  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Transform*> _roots;
  std::vector<Transform*> _templateRoots;
  std::vector<Behaviour*> _behaviours;  // live, in creation order; null once destroyed
  std::vector<Ref<Behaviour>> _pendingStart;
  std::vector<Ref<Component>> _pendingAwake;
  int _buildDepth = 0;
  std::vector<Ref<GameObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  std::vector<std::unique_ptr<GameObject>> _graveyard;  // destroyed, freed at frame end
  std::vector<Ref<GameObject>> _componentsDirty;  // live objects with destroyed components
  bool _behavioursDirty = false;
  uint64_t _changeCount = 0;
  uint64_t _structureCount = 0;

  Builder _builder;
  bool _reloadRequested = false;
  bool _paused = false;
  int _loadCount = 0;

  struct SystemEntry {
    std::type_index type;
    SystemStage stage;
    std::unique_ptr<SceneSystem> system;
  };
  std::vector<SystemEntry> _systems;       // in run order: by stage, then as added
  std::vector<SystemEntry> _addedSystems;  // added during a walk over the systems
  int _systemWalks = 0;
};

template <class S, class... Args>
S& Scene::AddSystem(Args&&... args) {
  static_assert(std::is_same_v<decltype(S::kStage), const SystemStage>,
                "a scene system states its stage: static constexpr SystemStage kStage");
  auto system = std::make_unique<S>(std::forward<Args>(args)...);
  S& ref = *system;
  AddSystemEntry(std::type_index(typeid(S)), S::kStage, std::move(system));
  return ref;
}

template <class S>
S* Scene::GetSystem() const {
  for (const auto* list : {&_systems, &_addedSystems}) {
    for (const SystemEntry& entry : *list) {
      if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.system.get());
    }
  }
  return nullptr;
}

template <class T>
T* Scene::FindObjectOfType() const {
  for (Transform* root : _roots) {
    if (T* found = root->gameObject().GetComponentInChildren<T>(false)) return found;
  }
  return nullptr;
}

}  // namespace engine
