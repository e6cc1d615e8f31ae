/*
 * Lets a test compare hook order across objects, since probes sharing one vector append to it in
 * call order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldVisitor.h"

// A behaviour that writes "<label>.<Hook>" for every hook call into a shared list.
class HookLog final : public engine::Behaviour {
  ENGINE_COMPONENT(HookLog)

 public:
  // Not owned, and must outlive the scene, because teardown still logs.
  std::vector<std::string>* log = nullptr;
  std::string label;

  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void Update() override { Write("Update"); }
  void FixedUpdate() override { Write("FixedUpdate"); }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }

 private:
  void Write(const char* hook) {
    // Hooks that run before log is set leave no entry.
    if (log) log->push_back(label + "." + hook);
  }
};
