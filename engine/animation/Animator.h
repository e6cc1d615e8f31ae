#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/LocalPose.h"
#include "engine/animation/Rig.h"
#include "engine/animation/StringToHash.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

// Runs an animator controller on a rig: its own parameter values, layer weights and the
// state (and cross-fade) of every layer. The scene's AnimationWorld steps every enabled
// animator once per frame, after the tweens: the layers' times advance, transitions fire,
// marked points raise their events, and the layers' poses, laid bottom to top by weight
// over the rig's rest pose, are written into the bones.
//
// Code names parameters, states and layers by name or by the name's hash
// (Animator::StringToHash, hashed once per class). A name the controller lacks is reported
// once in the error log and otherwise ignored; nothing here throws. Changes made by code
// show from the next step (the pose is written there).
class Animator final : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  Ref<AnimatorController> controller;
  Ref<Rig> rig;  // none: the first Rig on this object or below it
  float speed = 1.0f;  // scales the time of every layer

  // "controller", "rig", "speed".
  void Fields(FieldVisitor& visitor) override;

  static constexpr int32_t StringToHash(std::string_view name) { return engine::StringToHash(name); }

  void SetFloat(int32_t hash, float value);
  void SetFloat(std::string_view name, float value);
  float GetFloat(int32_t hash) const;
  float GetFloat(std::string_view name) const;
  void SetInteger(int32_t hash, int32_t value);
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(int32_t hash) const;
  int32_t GetInteger(std::string_view name) const;
  // Sets a trigger; it stays set until a transition that tests it fires, or ResetTrigger.
  void SetTrigger(int32_t hash);
  void SetTrigger(std::string_view name);
  void ResetTrigger(int32_t hash);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(int32_t hash) const;
  bool HasParameter(int32_t hash) const;

  int LayerCount() const;
  // -1 when no layer has that name.
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  // 0 to 1; a layer of weight 0 costs nothing.
  void SetLayerWeight(int layer, float weight);

  // Puts a layer in a state at once, from `normalizedTime`, ending any cross-fade. With
  // layer -1, the first layer that has the state.
  void Play(int32_t stateHash, int layer = -1, float normalizedTime = 0.0f);
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Fades a layer into a state over `seconds`, the state starting at `normalizedTime`.
  void CrossFade(int32_t stateHash, float seconds, int layer = -1, float normalizedTime = 0.0f);
  void CrossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.0f);
  bool HasState(int layer, int32_t stateHash) const;

  // The layer's current state: during a cross-fade, the state being left.
  AnimatorStateInfo CurrentStateInfo(int layer) const;
  // The state a cross-fade goes to; not valid outside one.
  AnimatorStateInfo NextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Marked points of states, raised in the step in which the time passes them (listeners
  // run after the pose is written, in mark order). Returns a key for UnsubscribeEvents.
  // Listeners are not copied with the component.
  int SubscribeEvents(std::function<void(const AnimationEvent&)> listener);
  void UnsubscribeEvents(int key);

  // Advances by `deltaTime` seconds and poses the rig: what the scene's AnimationWorld does
  // each frame.
  void Step(float deltaTime);

  // The last pose, in the rig's bone order: what a puppet that moves the bones itself
  // drives them toward.
  const LocalPose& Pose() const { return _pose; }
  // False keeps the pose out of the bones (Pose() still has it).
  bool WritesBones() const { return _writesBones; }
  void SetWritesBones(bool writes) { _writesBones = writes; }

  // The rig being posed; null when there is none.
  Rig* BoundRig() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerRun {
    int state = -1;
    float time = 0.0f;
    int next = -1;
    float nextTime = 0.0f;
    float fade = 0.0f;  // seconds into the cross-fade
    float fadeDuration = 0.0f;
    float weight = 1.0f;
  };

  // Brings the binding up to date with the controller and the rig; false without a
  // controller. Cheap when nothing changed.
  bool Bound() const;
  void BindNow() const;
  int Parameter(int32_t hash, AnimatorParameterType type, std::string_view name) const;
  int LayerFor(int32_t stateHash, int layer, std::string_view name, int& state) const;
  void Warn(int32_t key, const std::string& message) const;
  std::string Label(int32_t hash, std::string_view name) const;

  float StateLength(const ControllerData::State& state) const;
  void BlendPair(const ControllerData::State& state, uint32_t& a, uint32_t& b, float& t) const;
  void Advance(int layer, float deltaTime);
  void Collect(int layer, int state, float from, float to);
  bool TryTransitions(int layer);
  bool ConditionsHold(const ControllerData::Transition& transition) const;
  void SampleState(int state, float normalizedTime, LocalPose& out, LocalPose& scratchA,
                   LocalPose& scratchB) const;
  void SampleClip(uint32_t clip, float normalizedTime, bool loop, LocalPose& out) const;
  AnimatorStateInfo Info(int state, float time) const;
  void WriteBones();

  // The binding, a cache made on first use (const queries may make it) and again whenever
  // the controller or the rig changes, with the runtime state it resets.
  mutable Ref<AnimatorController> _boundController;
  mutable int _boundVersion = -1;
  mutable Ref<Rig> _boundRig;
  mutable bool _rigFound = false;
  mutable const ControllerData* _data = nullptr;
  mutable std::vector<float> _values;  // per parameter; a set trigger is 1
  mutable std::vector<LayerRun> _layers;
  mutable std::vector<int16_t> _bindings;  // per clip, per track: the rig bone, or -1
  mutable std::vector<uint32_t> _firstBinding;  // per clip
  mutable std::vector<BonePose> _rest;
  mutable std::vector<int32_t> _warned;

  mutable LocalPose _pose, _layerPose, _scratch[4];
  bool _writesBones = true;

  struct PendingEvent {
    int layer;
    int state;
    uint32_t event;
    float normalizedTime;
  };
  std::vector<PendingEvent> _pending, _firing;
  Event<const AnimationEvent&> _events;
};

}  // namespace engine
