#pragma once

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace testing_support {

// A behaviour whose hooks run whatever a test puts in them; unset hooks do nothing. Links
// with engine_scene (header only, so tests/support itself stays below the scene layer).
class Scripted final : public engine::Behaviour {
  ENGINE_COMPONENT(Scripted)

 public:
  using Hook = std::function<void(Scripted&)>;
  Hook onAwake, onEnable, onDisable, onDestroy, onStart, onUpdate, onFixedUpdate;

  // Adds one to `obj` with `update` as its Update hook.
  static Scripted& OnUpdate(engine::GameObject& obj, Hook update) {
    auto& s = obj.AddComponent<Scripted>();
    s.onUpdate = std::move(update);
    return s;
  }

 protected:
  void Awake() override { Run(onAwake); }
  void OnEnable() override { Run(onEnable); }
  void OnDisable() override { Run(onDisable); }
  void OnDestroy() override { Run(onDestroy); }
  void Start() override { Run(onStart); }
  void Update() override { Run(onUpdate); }
  void FixedUpdate() override { Run(onFixedUpdate); }

 private:
  void Run(const Hook& hook) {
    if (hook) hook(*this);
  }
};

}  // namespace testing_support
