#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "engine/scene/FieldCopy.h"

namespace engine {
namespace {
// The innermost scene running code on this thread (see Scene::Current).
thread_local Scene* gCurrent = nullptr;
}  // namespace

Scene::CurrentScope::CurrentScope(Scene& scene) : _previous(gCurrent), _random(scene._random) {
  gCurrent = &scene;
}
Scene::CurrentScope::~CurrentScope() { gCurrent = _previous; }

Scene* Scene::Current() { return gCurrent; }

Scene::Scene(PrefStore* prefs) : _prefs(prefs), _routines(_time) {
  if (!_prefs) {
    _ownPrefs = std::make_unique<PrefStore>();
    _prefs = _ownPrefs.get();
  }
}

Scene::~Scene() {
  {
    CurrentScope current(*this);
    ClearAll();
  }
  _systems.clear();
  _addedSystems.clear();
}

// ---------------------------------------------------------------------------------------
// Objects

GameObject& Scene::NewObject(std::string name, Transform* parent, bool isTemplate) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), isTemplate));
  GameObject& ref = *object;
  ref._sceneIndex = _objects.size();
  _objects.push_back(std::move(object));
  ++_structureCount;
  if (parent) {
    assert(parent->gameObject().IsTemplate() == isTemplate &&
           "live objects and templates do not mix in one hierarchy");
    // Attached directly: a new object has no world placement to keep.
    ref._transform._parent = parent;
    parent->_children.push_back(&ref._transform);
    ref.RefreshActive(parent->gameObject().ActiveInHierarchy());
  } else {
    (isTemplate ? _templateRoots : _roots).push_back(&ref._transform);
  }
  return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  const bool isTemplate = parent && parent->gameObject().IsTemplate();
  return NewObject(std::move(name), parent, isTemplate);
}

GameObject& Scene::CreateTemplate(std::string name, Transform* parent) {
  if (parent && !parent->gameObject().IsTemplate()) {
    Log::Error("template \"" + name + "\" was made at the root: its parent \"" +
               parent->gameObject().Name() + "\" is a live object, not a template");
    parent = nullptr;
  }
  return NewObject(std::move(name), parent, true);
}

void Scene::RegisterComponent(Component& component) {
  GameObject& owner = component.gameObject();
  if (owner.IsTemplate()) return;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) _behaviours.push_back(behaviour);
  component._activeAndEnabled =
      component._enabled && owner.ActiveInHierarchy() && !owner._destroying;
  if (_buildDepth > 0) {
    _pendingAwake.emplace_back(&component);
    return;
  }
  CurrentScope current(*this);
  component._awoken = true;
  component.Awake();
  if (!component.IsAlive()) return;
  component._hooksLive = true;
  MatchEnableHooks(component);
}

void Scene::BeginBuild() { ++_buildDepth; }

void Scene::EndBuild() {
  if (_buildDepth == 0) {
    Log::Error("Scene::EndBuild without a BeginBuild; ignored");
    return;
  }
  if (--_buildDepth > 0) return;
  CurrentScope current(*this);
  // Awake for all first, so that each sees the others set up; then OnEnable in the same
  // order, for those still active and enabled after every Awake (one may have hidden its
  // own object). Hooks may create further objects: those wake in a later round.
  while (!_pendingAwake.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(_pendingAwake);
    for (const Ref<Component>& ref : batch) {
      if (Component* c = ref.Get()) {
        c->_awoken = true;
        c->Awake();
      }
    }
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      c->_hooksLive = true;
      MatchEnableHooks(*c);
    }
  }
}

void Scene::MatchEnableHooks(Component& component) {
  if (!component._hooksLive) return;
  CurrentScope current(*this);
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  // A hook may flip the state again (an object that hides itself from OnEnable): the
  // nested call brings the hooks in line at once, so the loop only runs a hook that still
  // pairs with the last one.
  while (component.IsAlive() && component._enableHeard != component._activeAndEnabled) {
    if (component._activeAndEnabled) {
      component._enableHeard = true;
      component.OnEnable();
      if (behaviour && !behaviour->_started && !behaviour->_startQueued && behaviour->IsAlive()) {
        behaviour->_startQueued = true;
        _pendingStart.emplace_back(behaviour);
      }
    } else {
      component._enableHeard = false;
      component.OnDisable();
      // Routines end with their object's activity, as they do in game engines; disabling
      // the behaviour alone keeps them.
      if (behaviour && !component.gameObject().ActiveInHierarchy()) _routines.StopAll(*behaviour);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Copies

void Scene::CopyHierarchy(const GameObject& source, Transform* parent,
                          std::vector<std::pair<const Object*, Object*>>& map,
                          std::vector<std::pair<const Component*, Component*>>& components) {
  const bool isTemplate = parent ? parent->gameObject().IsTemplate() : false;
  GameObject& copy = NewObject(source.Name(), parent, isTemplate);
  copy._tag = source._tag;
  copy._layer = source._layer;
  copy._activeSelf = source._activeSelf;
  copy._activeInHierarchy =
      source._activeSelf && (!parent || parent->gameObject().ActiveInHierarchy());
  const Transform& st = source.transform();
  copy._transform._localPosition = st._localPosition;
  copy._transform._localRotation = st._localRotation;
  copy._transform._localScale = st._localScale;
  map.emplace_back(&source, &copy);
  map.emplace_back(&st, &copy._transform);
  for (const auto& component : source.Components()) {
    if (!component->IsAlive()) continue;
    std::unique_ptr<Component> fresh = component->NewOfSameType();
    fresh->_enabled = component->_enabled;
    Component& added = copy.AddComponent(std::move(fresh));
    map.emplace_back(component.get(), &added);
    components.emplace_back(component.get(), &added);
  }
  for (Transform* child : st.Children()) {
    CopyHierarchy(child->gameObject(), &copy._transform, map, components);
  }
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent,
                               bool worldPositionStays) {
  assert(&original.scene() == this && "copies stay within their scene");
  BuildScope build(*this);
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::vector<std::pair<const Component*, Component*>> components;
  // Build detached, then attach, so the copy's local values are the original's.
  CopyHierarchy(original, nullptr, pairs, components);
  auto* root = static_cast<GameObject*>(pairs.front().second);
  ObjectRemap remap(pairs.begin(), pairs.end());
  for (auto& [from, to] : components) {
    CopyFields(const_cast<Component&>(*from), *to, remap);
  }
  root->_name = original.Name() + " (Clone)";
  if (worldPositionStays) {
    const Transform& ot = original.transform();
    root->_transform.SetPositionAndRotation(ot.Position(), ot.Rotation());
    root->_transform.SetLocalScale(ot.LossyScale());
    if (parent) root->_transform.SetParent(parent, true);
  } else if (parent) {
    root->_transform.SetParent(parent, false);
  }
  return *root;
}

GameObject& Scene::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
  GameObject* root = nullptr;
  {
    BuildScope build(*this);
    root = &Instantiate(original, parent, false);
    root->_transform.SetPositionAndRotation(position, rotation);
  }
  return *root;
}

// ---------------------------------------------------------------------------------------
// Destruction

void Scene::Destroy(GameObject& object) { _destroyQueue.emplace_back(&object); }

void Scene::Destroy(Component& component) { _componentDestroyQueue.emplace_back(&component); }

void Scene::DestroyImmediate(GameObject& object) {
  if (!object.IsAlive()) return;
  DestroyNow(object);
}

void Scene::DestroyImmediate(Component& component) {
  if (!component.IsAlive()) return;
  DestroyComponentNow(component);
}

void Scene::DestroyNow(GameObject& object) {
  // A destroy already under way (asked for again from one of its own hooks, or for a child
  // of an object going away) finishes by itself.
  if (object._destroying || !object.IsAlive()) return;
  CurrentScope current(*this);
  const bool hooks = !object.IsTemplate();
  // Hooks run while the hierarchy is intact: every OnDisable, then every OnDestroy, in
  // hierarchy order. Moving an object that is going away is refused (Transform::SetParent),
  // so the subtree can only grow, by objects that hooks create under it: the walk repeats
  // until a round runs no hook, so they leave with it and have their hooks too. Objects
  // whose destroy was already under way belong to that outer call.
  std::vector<GameObject*> doomed;
  for (bool again = true; again;) {
    again = false;
    object.transform().ForEachDescendant([&](Transform& t) {
      GameObject& go = t.gameObject();
      if (go._destroying) return;
      go._destroying = true;
      doomed.push_back(&go);
    });
    if (!hooks) break;
    // By index: hooks may add objects to `doomed`'s subtree (next round) and components to
    // these objects (appended, met by the same loop).
    for (size_t k = 0; k < doomed.size(); ++k) {
      GameObject& go = *doomed[k];
      for (size_t i = 0; i < go._components.size(); ++i) go.RefreshComponentState(*go._components[i]);
    }
    for (size_t k = 0; k < doomed.size(); ++k) {
      GameObject& go = *doomed[k];
      for (size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        if (!c.IsAlive() || !c._awoken || c._destroyHeard) continue;
        c._destroying = true;
        c._destroyHeard = true;
        again = true;
        if (auto* b = dynamic_cast<Behaviour*>(&c)) _routines.StopAll(*b);
        c.OnDestroy();
      }
    }
  }

  // Detach the root from its parent (or the root list); the rest leave with it.
  Transform& root = object.transform();
  auto& siblings = root.SiblingList();
  const auto at = std::find(siblings.rbegin(), siblings.rend(), &root);
  assert(at != siblings.rend() && "an object is listed under its parent");
  if (at != siblings.rend()) siblings.erase(std::next(at).base());
  root._parent = nullptr;
  root.MarkWorldStale();
  ++_structureCount;

  for (GameObject* go : doomed) {
    for (auto& c : go->_components) c->MarkDead();
    go->MarkDead();
    // Out of the scene's list into the graveyard (freed at frame end).
    const size_t index = go->_sceneIndex;
    assert(_objects[index].get() == go && "an object knows its place in the scene's list");
    std::unique_ptr<GameObject> owned = std::move(_objects[index]);
    if (index + 1 != _objects.size()) {
      _objects[index] = std::move(_objects.back());
      _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    _graveyard.push_back(std::move(owned));
  }
  _behavioursDirty = true;
}

void Scene::DestroyComponentNow(Component& component) {
  if (component._destroying || !component.IsAlive()) return;
  GameObject& owner = component.gameObject();
  CurrentScope current(*this);
  component._destroying = true;
  if (!owner.IsTemplate()) {
    owner.RefreshComponentState(component);  // OnDisable when it was enabled
    if (component.IsAlive() && component._awoken && !component._destroyHeard) {
      component._destroyHeard = true;
      if (auto* b = dynamic_cast<Behaviour*>(&component)) _routines.StopAll(*b);
      component.OnDestroy();
    }
  }
  if (!component.IsAlive()) return;  // its object went with it, from one of its hooks
  // It stays in its object's list, dead, until the frame ends: hooks walk that list by
  // index, and an erase would make them skip the component after it.
  component.MarkDead();
  ++_structureCount;
  _behavioursDirty = true;
  _componentsDirty.emplace_back(&owner);
}

void Scene::FlushDestroys() {
  // Destroys requested by OnDestroy hooks are carried out in the same flush.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(_componentDestroyQueue);
    for (const Ref<Component>& ref : components) {
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(_destroyQueue);
    for (const Ref<GameObject>& ref : objects) {
      if (GameObject* go = ref.Get()) DestroyNow(*go);
    }
  }
  ReleaseDestroyed();
}

void Scene::ReleaseDestroyed() {
  if (_behavioursDirty) {
    std::erase_if(_behaviours, [](Behaviour* b) { return !b->IsAlive(); });
    _behavioursDirty = false;
  }
  for (const Ref<GameObject>& ref : _componentsDirty) {
    if (GameObject* go = ref.Get()) {
      std::erase_if(go->_components, [](const auto& c) { return !c->IsAlive(); });
    }
  }
  _componentsDirty.clear();
  _graveyard.clear();
}

void Scene::ClearAll() {
  // Roots from the back, so hooks see the rest of the scene shrink in reverse order.
  while (!_roots.empty()) DestroyNow(_roots.back()->gameObject());
  while (!_templateRoots.empty()) DestroyNow(_templateRoots.back()->gameObject());
  _destroyQueue.clear();
  _componentDestroyQueue.clear();
  _pendingStart.clear();
  _pendingAwake.clear();
  _routines.StopAll();
  _tweens.KillAll();
  ReleaseDestroyed();
}

// ---------------------------------------------------------------------------------------
// The frame

void Scene::RunPendingStarts() {
  while (!_pendingStart.empty()) {
    std::vector<Ref<Behaviour>> batch;
    batch.swap(_pendingStart);
    for (const Ref<Behaviour>& ref : batch) {
      Behaviour* b = ref.Get();
      if (!b) continue;
      b->_startQueued = false;
      if (b->_started) continue;
      // Deactivated again before its first frame: it starts when it next becomes active.
      if (!b->IsActiveAndEnabled()) continue;
      b->_started = true;
      b->Start();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Systems

void Scene::AddSystemEntry(std::type_index type, SystemStage stage, std::unique_ptr<SceneSystem> system) {
  if (_systemWalks > 0) {
    _addedSystems.push_back({type, stage, std::move(system)});
    return;
  }
  // After every system of its stage and before the first of a later one.
  const auto at = std::upper_bound(_systems.begin(), _systems.end(), stage,
                                   [](SystemStage s, const SystemEntry& e) { return s < e.stage; });
  _systems.insert(at, {type, stage, std::move(system)});
}

template <class F>
void Scene::EachSystem(F&& hook) {
  ++_systemWalks;
  for (const SystemEntry& entry : _systems) hook(*entry.system);
  if (--_systemWalks > 0 || _addedSystems.empty()) return;
  std::vector<SystemEntry> added = std::move(_addedSystems);
  _addedSystems.clear();
  for (SystemEntry& entry : added) AddSystemEntry(entry.type, entry.stage, std::move(entry.system));
}

std::vector<const SceneSystem*> Scene::Systems() const {
  std::vector<const SceneSystem*> out;
  for (const auto* list : {&_systems, &_addedSystems}) {
    for (const SystemEntry& entry : *list) out.push_back(entry.system.get());
  }
  return out;
}

void Scene::RunFixedStep() {
  _time.BeginFixedStep();
  // Behaviours added during the walk wait for the next step. A destroyed behaviour has
  // lost its active flag already (its memory lives until the frame ends), so the flags are
  // the whole test.
  const size_t count = _behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_activeAndEnabled && b->_started) b->FixedUpdate();
  }
  // A system added during the walk (found on first use) joins the next step.
  EachSystem([this](SceneSystem& system) { system.FixedStep(_time.fixedDeltaTime); });
  _time.EndFixedStep();
}

void Scene::RunUpdates() {
  const size_t count = _behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = _behaviours[i];
    if (b->_activeAndEnabled && b->_started) b->Update();
  }
}

void Scene::Frame(double deltaTime) {
  CurrentScope current(*this);
  _time.askedDelta = deltaTime;
  if (_paused) {
    // The clock keeps its time and frame count, so routines, tweens and the drawn poses
    // between physics steps pick up exactly where they stopped.
    _time.deltaTime = 0.0f;
    _time.unscaledFrameDelta = 0.0f;
    EachSystem([](SceneSystem& system) { system.BeginFrame(0.0f); });
    FlushDestroys();
    RunRequestedReload();
    return;
  }
  const double frameDelta = _time.BeginFrame(deltaTime);
  const float dt = _time.deltaTime;
  // From here on, tweens started in this frame's hooks first move in the next frame.
  _tweens.BeginFrame();
  // Input first, then the overlay's clicks, whose listeners are this frame's hooks.
  EachSystem([dt](SceneSystem& system) { system.BeginFrame(dt); });

  RunPendingStarts();

  _accumulator += frameDelta;
  // A small tolerance so that a frame of exactly one step runs exactly one step.
  const double step = _time.fixedDeltaTime;
  while (_accumulator >= step - 1e-7) {
    RunFixedStep();
    _accumulator -= step;
  }

  RunPendingStarts();
  RunUpdates();
  _routines.Run();
  _tweens.Update(dt);
  EachSystem([dt](SceneSystem& system) { system.LateFrame(dt); });
  FlushDestroys();
  RunRequestedReload();
}

void Scene::RunRequestedReload() {
  if (_reloadRequested) {
    _reloadRequested = false;
    EachSystem([](SceneSystem& system) { system.OnSceneClearing(); });
    ClearAll();
    EachSystem([](SceneSystem& system) { system.OnSceneCleared(); });
    if (_builder) RunBuilder();
  }
}

void Scene::RunBuilder() {
  // A load starts from nothing of the last one: its clock at 0 and no part of a physics step
  // left over (which would move every step of the level to another frame), so that a level
  // plays the same game whether it is played alone or after others.
  _time.Restart();
  _accumulator = 0.0;
  ++_loadCount;
  _runSeed = _fixedRunSeed ? *_fixedRunSeed : static_cast<uint32_t>(SeedSource::Next());
  _random.Seed(_runSeed);
  BuildScope build(*this);
  _builder(*this);
}

void Scene::Simulate(double seconds, double frameDelta) {
  if (!(frameDelta > 0.0) || !(seconds > 0.0)) return;
  const auto frames = static_cast<int64_t>(std::llround(seconds / frameDelta));
  for (int64_t i = 0; i < frames; ++i) Frame(frameDelta);
}

void Scene::Load(Builder builder) {
  _builder = std::move(builder);
  CurrentScope current(*this);
  RunBuilder();
}

// ---------------------------------------------------------------------------------------
// Queries

GameObject* Scene::Find(std::string_view name) const {
  for (Transform* root : _roots) {
    GameObject* found = nullptr;
    root->ForEachDescendant([&](Transform& t) {
      if (!found && t.gameObject().ActiveInHierarchy() && t.gameObject().Name() == name) {
        found = &t.gameObject();
      }
    });
    if (found) return found;
  }
  return nullptr;
}

}  // namespace engine
