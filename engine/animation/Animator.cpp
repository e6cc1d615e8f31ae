/*
 * Runs an animator's state machine and turns it into a bone pose and a list of events. Work on the
 * controller's data starts with Bound(), which refreshes the cached binding whenever the
 * controller, its version or the rig has changed. Step() then keeps a fixed order: each layer
 * advances its time, collects the marks it passed and may take a transition; the layers are
 * sampled and laid over the rest pose; the bones are written; and only then do listeners run.
 * Float, integer and trigger parameters share one array of floats, which blends and conditions
 * read and fired transitions clear of their triggers.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationWorld.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Loops a single step may pass; a longer step raises each mark this many times at most.
constexpr int kMaxLoopsPerStep = 16;

// The article is part of the text, so that a report reads as a sentence: the parameter "Speed" is
// a float, not a trigger.
const char* KindName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "a float";
    case AnimatorParameterType::Int: return "an integer";
    case AnimatorParameterType::Trigger: return "a trigger";
  }
  return "a parameter";
}

}  // namespace

void Animator::Fields(FieldVisitor& visitor) {
  visitor("controller", controller, Required{});
  visitor("rig", rig);
  visitor("speed", speed);
}

// Binds early when a controller is already set. The result can be dropped, because later uses call
// Bound() again.
void Animator::Awake() { Bound(); }

void Animator::OnEnable() { AnimationWorld::Of(scene()).Add(*this); }

// Asks with GetSystem() rather than Of(), which would add a world just to remove this animator
// from it.
void Animator::OnDisable() {
  if (auto* world = scene().GetSystem<AnimationWorld>()) world->Remove(*this);
}

// ---------------------------------------------------------------------------------------
// Binding

bool Animator::Bound() const {
  // _data points into the controller's own cache, which Changed() drops, so it may be read only
  // after this check has run.
  const AnimatorController* current = controller.Get();
  if (!current) {
    // Forgetting the data makes the next controller bind afresh, even if it is the same one at the
    // same version.
    _data = nullptr;
    return false;
  }
  const Rig* named = rig.Get();
  // A rig found by search is searched for again only when it has gone.
  const bool rigChanged = named ? named != _boundRig.Get() : (_rigFound && !_boundRig);
  // The version catches edits to the same controller. A search that found no rig does not count as
  // a change, so it is not repeated on every call.
  if (current != _boundController.Get() || current->Version() != _boundVersion || rigChanged ||
      !_data) {
    BindNow();
  }
  return true;
}

// Rebuilds the whole cache, which also throws away the runtime state: parameters return to their
// authored values, layers to their default states and weights, and running cross-fades end.
// _warned is left alone, so a rebind does not repeat old reports.
void Animator::BindNow() const {
  const AnimatorController& source = *controller;
  _boundController = controller;
  _boundVersion = source.Version();
  _data = &source.Data();

  _values.clear();
  for (const ControllerData::Parameter& p : _data->parameters) _values.push_back(p.value);
  _layers.clear();
  for (const ControllerData::Layer& l : _data->layers) {
    LayerRun run;
    run.state = l.defaultState;
    run.weight = l.weight;
    _layers.push_back(run);
  }

  Rig* bound = rig.Get();
  // Inactive children count too, so a rig that is switched off at bind time is still found.
  if (!bound) bound = gameObject().GetComponentInChildren<Rig>(/*includeInactive*/ true);
  _boundRig = bound;
  _rigFound = bound != nullptr;
  // Without a rig the rest pose is empty, which Step() takes as the sign to skip posing.
  _rest = bound ? bound->RestPose() : std::vector<BonePose>{};
  _bindings.clear();
  _firstBinding.clear();
  for (const Ref<AnimationClip>& clip : _data->clips) {
    // Null clips get an entry as well, so that a clip's index still finds its range. Clips of 3
    // tracks, null and 2 tracks give 0, 3, 3 and, with the closing entry below, 5.
    _firstBinding.push_back(static_cast<uint32_t>(_bindings.size()));
    if (!clip) continue;
    for (const ClipData::Track& track : clip->Data().tracks) {
      // A track without a bone still takes a slot, which keeps the bindings in step with the
      // clip's tracks.
      _bindings.push_back(static_cast<int16_t>(bound ? bound->FindBone(track.boneHash) : -1));
    }
  }
  // The closing entry lets SampleClip() read clip + 1 for the last clip too.
  _firstBinding.push_back(static_cast<uint32_t>(_bindings.size()));

  _pose.Reset(_rest);
  _layerPose.Reset(_rest);
  for (LocalPose& scratch : _scratch) scratch.Reset(_rest);
}

Rig* Animator::BoundRig() const { return Bound() ? _boundRig.Get() : nullptr; }

// The key stands for the problem, not for the text, and _warned only grows, so a mistake repeated
// every frame is logged once.
void Animator::Warn(int32_t key, const std::string& message) const {
  if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
  _warned.push_back(key);
  Log::Error("Animator on \"" + gameObject().Name() + "\": " + message);
}

// Calls by hash carry no name, so the number is all that a report can give.
std::string Animator::Label(int32_t hash, std::string_view name) const {
  if (!name.empty()) return "\"" + std::string(name) + "\"";
  return "with the hash " + std::to_string(hash);
}

// Turns a hash into an index into _values, or -1 after a report. The setters and getters do no
// other lookup check, and the binding they need is brought up to date here.
int Animator::Parameter(int32_t hash, AnimatorParameterType type, std::string_view name) const {
  if (!Bound()) {
    Warn(0, "it has no controller, so it has no parameters");
    return -1;
  }
  const int index = _data->FindParameter(hash);
  if (index < 0) {
    Warn(hash, "its controller has no parameter " + Label(hash, name));
    return -1;
  }
  const AnimatorParameterType actual = _data->parameters[static_cast<size_t>(index)].type;
  if (actual != type) {
    // The hash is mixed with a constant so that a wrong kind and a missing parameter count as
    // separate problems for Warn().
    Warn(hash ^ 0x5bd1e995, "the parameter " + Label(hash, name) + " is " + KindName(actual) +
                                ", not " + KindName(type));
    return -1;
  }
  return index;
}

// ---------------------------------------------------------------------------------------
// Parameters

void Animator::SetFloat(int32_t hash, float value) {
  const int i = Parameter(hash, AnimatorParameterType::Float, {});
  // A NaN or infinite value is dropped and the old one stays. A bad name is reported all the same,
  // as the lookup comes first.
  if (i >= 0 && std::isfinite(value)) _values[static_cast<size_t>(i)] = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Float, name);
  if (i >= 0 && std::isfinite(value)) _values[static_cast<size_t>(i)] = value;
}
// A failed lookup reads as 0 after its report; HasParameter() asks without reporting.
float Animator::GetFloat(int32_t hash) const {
  const int i = Parameter(hash, AnimatorParameterType::Float, {});
  return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Float, name);
  return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetInteger(int32_t hash, int32_t value) {
  const int i = Parameter(hash, AnimatorParameterType::Int, {});
  // Kept as a float like the other kinds, so that ConditionsHold() can compare it with a threshold
  // directly.
  if (i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(value);
}
void Animator::SetInteger(std::string_view name, int32_t value) {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Int, name);
  if (i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(value);
}
int32_t Animator::GetInteger(int32_t hash) const {
  const int i = Parameter(hash, AnimatorParameterType::Int, {});
  return i >= 0 ? static_cast<int32_t>(_values[static_cast<size_t>(i)]) : 0;
}
int32_t Animator::GetInteger(std::string_view name) const {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Int, name);
  return i >= 0 ? static_cast<int32_t>(_values[static_cast<size_t>(i)]) : 0;
}

// A flag, not a count: setting it twice before a step is used up by one transition.
void Animator::SetTrigger(int32_t hash) {
  const int i = Parameter(hash, AnimatorParameterType::Trigger, {});
  if (i >= 0) _values[static_cast<size_t>(i)] = 1.0f;
}
void Animator::SetTrigger(std::string_view name) {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Trigger, name);
  if (i >= 0) _values[static_cast<size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(int32_t hash) {
  const int i = Parameter(hash, AnimatorParameterType::Trigger, {});
  if (i >= 0) _values[static_cast<size_t>(i)] = 0.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  const int i = Parameter(StringToHash(name), AnimatorParameterType::Trigger, name);
  if (i >= 0) _values[static_cast<size_t>(i)] = 0.0f;
}
bool Animator::GetTrigger(int32_t hash) const {
  const int i = Parameter(hash, AnimatorParameterType::Trigger, {});
  return i >= 0 && _values[static_cast<size_t>(i)] != 0.0f;
}

bool Animator::HasParameter(int32_t hash) const { return Bound() && _data->FindParameter(hash) >= 0; }

// ---------------------------------------------------------------------------------------
// Layers and states

int Animator::LayerCount() const { return Bound() ? static_cast<int>(_layers.size()) : 0; }

// When two layers share a name, the lower index wins.
int Animator::GetLayerIndex(std::string_view name) const {
  if (!Bound()) return -1;
  for (size_t i = 0; i < _data->layers.size(); ++i) {
    if (_data->layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  // LayerCount() binds as a side effect, so _layers is current before it is indexed. The state
  // queries further down rely on the same order.
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  return _layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    Warn(0x4c000000 ^ layer, "it has no layer " + std::to_string(layer) + " (it has " +
                                 std::to_string(LayerCount()) + ")");
    return;
  }
  // A weight of 1.5 becomes 1, while NaN and infinity leave the old weight. A rebind puts the
  // authored weight back.
  if (std::isfinite(weight)) _layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Finds the layer that has a state, and the state's index. Layer -1 searches upward from layer 0;
// any other number must name an existing layer. On failure it reports and returns -1, and the
// callers then change nothing.
int Animator::LayerFor(int32_t stateHash, int layer, std::string_view name, int& state) const {
  state = -1;
  if (!Bound()) {
    Warn(0, "it has no controller, so it has no states");
    return -1;
  }
  const int count = static_cast<int>(_layers.size());
  if (layer >= count || layer < -1) {
    Warn(0x4c000000 ^ layer, "it has no layer " + std::to_string(layer) + " (it has " +
                                 std::to_string(count) + ")");
    return -1;
  }
  // An explicit layer makes this a single pass: layer 2 runs from 2 up to, but not including, 3.
  for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : layer + 1); ++l) {
    state = _data->FindState(l, stateHash);
    if (state >= 0) return l;
  }
  Warn(stateHash ^ 0x27d4eb2d, (layer < 0 ? std::string("no layer has the state ")
                                          : "layer " + std::to_string(layer) + " has no state ") +
                                   Label(stateHash, name));
  return -1;
}

// Zero seconds takes the cutting branch of CrossFade().
void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
  CrossFade(stateHash, 0.0f, layer, normalizedTime);
}
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int index = -1;
  // Resolved here first so that a failure is reported with the name; the call by hash then gets
  // the layer that was found.
  const int l = LayerFor(StringToHash(state), layer, state, index);
  if (l >= 0) CrossFade(StringToHash(state), 0.0f, l, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
  int index = -1;
  const int l = LayerFor(StringToHash(state), layer, state, index);
  if (l >= 0) CrossFade(StringToHash(state), seconds, l, normalizedTime);
}

// A fade started while another runs keeps the state being left, replaces the target and counts
// from 0 again.
void Animator::CrossFade(int32_t stateHash, float seconds, int layer, float normalizedTime) {
  int state = -1;
  const int l = LayerFor(stateHash, layer, {}, state);
  if (l < 0) return;
  LayerRun& run = _layers[static_cast<size_t>(l)];
  const float start = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
  // Written as a negation so that a NaN duration cuts too. A layer without a state has nothing to
  // fade from, so it also cuts.
  if (!(seconds > 0.0f) || run.state < 0) {
    run.state = state;
    run.time = start;
    run.next = -1;
  } else {
    run.next = state;
    run.nextTime = start;
    run.fade = 0.0f;
    // Above 0 on this branch, which Step() needs when it divides by it.
    run.fadeDuration = seconds;
  }
}

bool Animator::HasState(int layer, int32_t stateHash) const {
  return Bound() && _data->FindState(layer, stateHash) >= 0;
}

// The length follows the blend parameter's present value, so two queries of one state can differ.
// A negative state gives the default info, which is how NextStateInfo() answers outside a fade.
AnimatorStateInfo Animator::Info(int state, float time) const {
  AnimatorStateInfo info;
  if (state < 0) return info;
  const ControllerData::State& s = _data->states[static_cast<size_t>(state)];
  info.nameHash = s.hash;
  info.normalizedTime = time;
  info.length = StateLength(s);
  info.speed = s.speed;
  info.loop = s.loop;
  info.valid = true;
  return info;
}

AnimatorStateInfo Animator::CurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const LayerRun& run = _layers[static_cast<size_t>(layer)];
  return Info(run.state, run.time);
}

AnimatorStateInfo Animator::NextStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const LayerRun& run = _layers[static_cast<size_t>(layer)];
  return Info(run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && _layers[static_cast<size_t>(layer)].next >= 0;
}

int Animator::SubscribeEvents(std::function<void(const AnimationEvent&)> listener) {
  return _events.Add(std::move(listener));
}

void Animator::UnsubscribeEvents(int key) { _events.Remove(key); }

// ---------------------------------------------------------------------------------------
// Stepping

float Animator::StateLength(const ControllerData::State& state) const {
  // Returning here also keeps BlendPair() from being asked about an empty range of motions.
  if (state.motionCount == 0) return 0.0f;
  uint32_t a = 0, b = 0;
  float t = 0.0f;
  BlendPair(state, a, b, t);
  auto length = [&](uint32_t motion) {
    const AnimationClip* clip = _data->clips[static_cast<size_t>(_data->motions[motion].clip)].Get();
    return clip ? clip->Data().length : 0.0f;
  };
  const float first = length(a);
  // Lengths blend with the same weight as the poses: clips of 1 and 2 seconds at t = 0.25 give
  // 1.25 seconds.
  return a == b ? first : first + (length(b) - first) * t;
}

// Picks the motions on either side of the blend parameter and the weight t of the second; a == b
// means that one motion plays alone. Expects at least one motion, and thresholds in ascending
// order.
void Animator::BlendPair(const ControllerData::State& state, uint32_t& a, uint32_t& b,
                         float& t) const {
  const uint32_t first = state.firstMotion;
  const uint32_t last = first + state.motionCount - 1;
  a = b = first;
  t = 0.0f;
  if (state.motionCount < 2) return;
  const float value =
      state.blendParameter >= 0 ? _values[static_cast<size_t>(state.blendParameter)] : 0.0f;
  const auto& motions = _data->motions;
  // Past either end the end motion holds; nothing is extrapolated.
  if (value <= motions[first].threshold) return;
  if (value >= motions[last].threshold) {
    a = b = last;
    return;
  }
  for (uint32_t i = first; i < last; ++i) {
    if (value < motions[i + 1].threshold) {
      a = i;
      b = i + 1;
      // With thresholds 0, 1 and 3, a value of 1.5 picks the second and third motions and t = 0.5
      // / 2 = 0.25.
      const float gap = motions[b].threshold - motions[a].threshold;
      t = gap > 0.0f ? (value - motions[a].threshold) / gap : 0.0f;
      return;
    }
  }
}

// Queues the marks that lie between two times; Step() raises them later. Times keep counting over
// loops, so a looping state going from 0.9 to 1.2 passes a mark at 0.1 as 1 + 0.1 = 1.1, and
// listeners receive that 1.1.
void Animator::Collect(int layer, int state, float from, float to) {
  const ControllerData::State& s = _data->states[static_cast<size_t>(state)];
  if (s.eventCount == 0 || from == to) return;
  // Sorted, so that a state playing backwards passes its marks too.
  const float lo = std::min(from, to);
  const float hi = std::max(from, to);
  // A mark m is passed when some k + m lies in [lo, hi): half-open, so that a run of
  // steps passes every point exactly once, the wrap included.
  const auto firstLoop = static_cast<long>(std::floor(lo));
  // The cap bounds the work of a step that covers very many loops. A state that does not loop
  // tests loop 0 alone, so its marks do not repeat as its time runs on past 1.
  const long lastLoop = s.loop ? std::min(static_cast<long>(std::floor(hi)), firstLoop + kMaxLoopsPerStep)
                               : 0;
  for (long k = s.loop ? firstLoop : 0; k <= lastLoop; ++k) {
    for (uint32_t e = 0; e < s.eventCount; ++e) {
      const float at = static_cast<float>(k) + _data->events[s.firstEvent + e].time;
      if (at >= lo && at < hi) _pending.push_back({layer, state, s.firstEvent + e, at});
    }
  }
}

// Layers of weight 0 come through here as well, so their times, marks and transitions go on
// although they do not show.
void Animator::Advance(int layer, float deltaTime) {
  LayerRun& run = _layers[static_cast<size_t>(layer)];
  if (run.state < 0) return;
  auto advance = [&](int state, float& time) {
    const ControllerData::State& s = _data->states[static_cast<size_t>(state)];
    const float length = StateLength(s);
    const float before = time;
    // Time is counted in lengths of the state, not in seconds: 0.1 s at speed 1 in a 2 s state
    // adds 0.05. A length of 0 counts as one second, so time still moves in a state without clips.
    time += deltaTime * s.speed / (length > 0.0f ? length : 1.0f);
    Collect(layer, state, before, time);
  };
  advance(run.state, run.time);
  if (run.next >= 0) {
    // Both states of a fade advance, each by its own length and speed, and both raise their marks.
    advance(run.next, run.nextTime);
    // The absolute value lets a fade finish while the animator runs backwards.
    run.fade += std::abs(deltaTime);
    if (run.fade >= run.fadeDuration) {
      run.state = run.next;
      // The target keeps the time it reached during the fade, so its motion goes on without a
      // jump.
      run.time = run.nextTime;
      run.next = -1;
    }
  }
  // A running fade is not interrupted by transitions. One that ended just above lets the new state
  // leave in this same step.
  if (run.next < 0) TryTransitions(layer);
}

// A transition without conditions always holds, so only its exit time, if it has one, delays it.
bool Animator::ConditionsHold(const ControllerData::Transition& transition) const {
  for (uint32_t c = 0; c < transition.conditionCount; ++c) {
    const ControllerData::Condition& condition = _data->conditions[transition.firstCondition + c];
    const float value = _values[static_cast<size_t>(condition.parameter)];
    bool holds = false;
    switch (condition.mode) {
      case AnimatorConditionMode::If: holds = value != 0.0f; break;
      case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
      case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
      case AnimatorConditionMode::Equals: holds = value == condition.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = value != condition.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Takes the first transition in list order that may fire, so earlier ones have priority.
bool Animator::TryTransitions(int layer) {
  LayerRun& run = _layers[static_cast<size_t>(layer)];
  const ControllerData::Layer& l = _data->layers[static_cast<size_t>(layer)];
  for (uint32_t i = 0; i < l.transitionCount; ++i) {
    const ControllerData::Transition& t = _data->transitions[l.firstTransition + i];
    // A negative source means any state. Such a transition is skipped when the layer is already in
    // its target, or it would restart that state for as long as its conditions held.
    if (t.from >= 0 ? t.from != run.state : t.to == run.state) continue;
    // The time is not wrapped: with an exit time of 0.75, a looping state at 1.2 is already past
    // it and need not reach 1.75.
    if (t.hasExitTime && run.time < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    // Cleared only after every condition has held, so a failed try uses up no trigger. Layers
    // advance in index order, and a later one that tests the same trigger in this step finds it at
    // 0.
    for (uint32_t c = 0; c < t.conditionCount; ++c) {
      const ControllerData::Condition& condition = _data->conditions[t.firstCondition + c];
      if (condition.mode == AnimatorConditionMode::If) _values[static_cast<size_t>(condition.parameter)] = 0.0f;
    }
    if (t.duration > 0.0f) {
      run.next = t.to;
      run.nextTime = t.offset;
      run.fade = 0.0f;
      run.fadeDuration = t.duration;
    } else {
      run.state = t.to;
      run.time = t.offset;
    }
    return true;
  }
  return false;
}

void Animator::SampleClip(uint32_t clip, float normalizedTime, bool loop, LocalPose& out) const {
  const AnimationClip* source = _data->clips[clip].Get();
  // The output stays as the caller reset it, so a missing clip shows the rest pose.
  if (!source) return;
  const ClipData& data = source->Data();
  const uint32_t first = _firstBinding[clip];
  const uint32_t count = _firstBinding[clip + 1] - first;
  if (count != data.tracks.size()) return;  // edited without Changed(); skipped, not misread
  // Looping keeps the fraction, below 0 as well: 2.25 gives 0.25 and -0.25 gives 0.75. Otherwise
  // the clip holds its first or last moment.
  const float phase = loop ? normalizedTime - std::floor(normalizedTime)
                           : std::clamp(normalizedTime, 0.0f, 1.0f);
  ClipSampler::Sample(data, std::span<const int16_t>(_bindings.data() + first, count),
                      phase * data.length, loop, out);
}

// The scratch poses must be distinct from each other and from the output, as they hold the two
// clips until they are mixed.
void Animator::SampleState(int state, float normalizedTime, LocalPose& out, LocalPose& scratchA,
                           LocalPose& scratchB) const {
  out.Reset(_rest);
  const ControllerData::State& s = _data->states[static_cast<size_t>(state)];
  if (s.motionCount == 0) return;
  uint32_t a = 0, b = 0;
  float t = 0.0f;
  BlendPair(s, a, b, t);
  const auto clipOf = [&](uint32_t motion) {
    return static_cast<uint32_t>(_data->motions[motion].clip);
  };
  // At either end of the blend one clip is enough, and the second sampling and the mix are saved.
  if (a == b || t <= 0.0f) {
    SampleClip(clipOf(a), normalizedTime, s.loop, out);
  } else if (t >= 1.0f) {
    SampleClip(clipOf(b), normalizedTime, s.loop, out);
  } else {
    scratchA.Reset(_rest);
    scratchB.Reset(_rest);
    SampleClip(clipOf(a), normalizedTime, s.loop, scratchA);
    SampleClip(clipOf(b), normalizedTime, s.loop, scratchB);
    PoseBlender::Mix(scratchA, scratchB, t, out);
  }
}

void Animator::WriteBones() {
  const Rig* bound = _boundRig.Get();
  if (!bound) return;
  // The pose was sized at bind time, so the smaller count keeps both sides in range should they
  // differ.
  const int count = std::min(bound->BoneCount(), _pose.Size());
  for (int i = 0; i < count; ++i) {
    Transform* bone = bound->Bone(i);
    if (!bone) continue;
    const BonePose& pose = _pose.bones[static_cast<size_t>(i)];
    // Only values that differ are set, so a held pose writes nothing to the transforms.
    if (bone->LocalPosition() != pose.position) bone->SetLocalPosition(pose.position);
    if (bone->LocalRotation() != pose.rotation) bone->SetLocalRotation(pose.rotation);
  }
}

void Animator::Step(float deltaTime) {
  if (!Bound()) return;
  // Layer times accumulate, so a single NaN or infinite step would spoil them for good; it counts
  // as 0 instead.
  const float scaled = std::isfinite(deltaTime * speed) ? deltaTime * speed : 0.0f;
  for (int l = 0, n = static_cast<int>(_layers.size()); l < n; ++l) Advance(l, scaled);

  // Without bones there is nothing to pose, but the times have advanced above and the events below
  // still go out.
  if (!_rest.empty()) {
    _pose.Reset(_rest);
    for (const LayerRun& run : _layers) {
      if (run.state < 0 || run.weight <= 0.0f) continue;
      if (run.next >= 0) {
        // Slots 0 and 1 keep the two states; 2 and 3 are working space that the second call may
        // overwrite.
        SampleState(run.state, run.time, _scratch[0], _scratch[2], _scratch[3]);
        SampleState(run.next, run.nextTime, _scratch[1], _scratch[2], _scratch[3]);
        // Advance() has already ended any fade that reached its duration, so the ratio stays below
        // 1: 0.1 s into a 0.5 s fade gives 0.2.
        PoseBlender::Mix(_scratch[0], _scratch[1], run.fade / run.fadeDuration, _layerPose);
      } else {
        SampleState(run.state, run.time, _layerPose, _scratch[2], _scratch[3]);
      }
      PoseBlender::Overlay(_pose, _layerPose, run.weight);
    }
    if (_writesBones) WriteBones();
  }

  if (_pending.empty()) return;
  // Listeners may play states, set parameters or destroy this animator's object.
  std::swap(_pending, _firing);
  // A listener that changes the controller (or edits it) ends the list: the marks are
  // indices into the controller they were collected from.
  const ControllerData* data = _data;
  // The data is stored inside the controller, so a rebuild after Changed() can land at the same
  // address; the version tells the two apart.
  const int version = _boundVersion;
  for (const PendingEvent& pending : _firing) {
    // IsAlive() comes first because the previous listener may have destroyed the object. Bound()
    // then refreshes _data and _boundVersion for the comparisons after it.
    if (!IsAlive() || !Bound() || _data != data || _boundVersion != version) break;
    const ControllerData::Event& mark = _data->events[pending.event];
    AnimationEvent event;
    event.animator = this;
    event.layer = pending.layer;
    event.stateHash = _data->states[static_cast<size_t>(pending.state)].hash;
    event.nameHash = mark.hash;
    event.name = mark.name;
    event.normalizedTime = pending.normalizedTime;
    _events.Invoke(event);
  }
  // Needed after a break too, or the next swap would hand the leftover marks back to _pending.
  _firing.clear();
}

}  // namespace engine
