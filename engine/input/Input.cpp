/*
 * Turns device events, injected events and a timed pointer script into one input snapshot per
 * frame. Pushes do not touch the snapshot: they fill a pointer queue and pending key, wheel and
 * focus values, and pass each accepted event to Heard. BeginFrame then advances the script,
 * applies the queue and moves the pending values into _frame, in that order. One device holds the
 * pointer from press to release, and a playing script shuts out pointer pushes from other devices,
 * though not keys or the wheel.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Script steps this close after a frame's start still fall into that frame, so that a step
// written at a frame's time is not pushed to the next one by rounding in the clock.
constexpr double kScriptTolerance = 1e-4;  // seconds
}  // namespace

Input::Input(Scene& scene) : _scene(scene) {}

Input& Input::Of(Scene& scene) {
  if (Input* input = scene.GetSystem<Input>()) return *input;
  return scene.AddSystem<Input>(scene);
}

int Input::ScreenWidth() const { return _scene.screen().width; }
int Input::ScreenHeight() const { return _scene.screen().height; }

float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X") return _frame.delta.x * kAxisScale;
  if (name == "Mouse Y") return _frame.delta.y * kAxisScale;
  // Names already reported are remembered, so code that reads a wrong axis every frame logs it
  // once.
  if (std::find(_unknownAxes.begin(), _unknownAxes.end(), name) == _unknownAxes.end()) {
    _unknownAxes.emplace_back(name);
    Log::Error("Input: no axis is called \"" + std::string(name) +
               "\" (there are \"Mouse X\" and \"Mouse Y\"); it reads 0");
  }
  return 0.0f;
}

bool Input::Accepts(PointerDevice device) const {
  return !_script || device.kind == PointerDevice::Kind::Script;
}

void Input::QueuePointer(EventKind kind, Vector2 position) {
  _queue.push_back({kind, position});
  // Runs ahead of _frame.position until the queue is applied; releases that bring no position of
  // their own use it.
  _queuedPosition = position;
  InputEvent heard;
  heard.kind = kind == EventKind::Down ? InputEvent::Kind::PointerDown
               : kind == EventKind::Up ? InputEvent::Kind::PointerUp
                                       : InputEvent::Kind::PointerMove;
  heard.position = position;
  Heard(heard);
}

void Input::PushPointerDown(PointerDevice device, Vector2 position) {
  if (!Accepts(device) || _holder) return;
  _holder = device;
  QueuePointer(EventKind::Down, position);
}

void Input::PushPointerMove(PointerDevice device, Vector2 position) {
  if (!Accepts(device)) return;
  // With no holder, mouse and script moves still pass as hovering, while a finger's are dropped.
  if (_holder ? !(*_holder == device) : device.kind == PointerDevice::Kind::Finger) {
    // Another device holds the pointer, or a finger that is not the pointer moves.
    return;
  }
  QueuePointer(EventKind::Move, position);
}

void Input::PushPointerUp(PointerDevice device, Vector2 position) {
  // Only the holder can release, so a second finger lifting, or a late release after focus was
  // lost, changes nothing.
  if (!Accepts(device) || !_holder || !(*_holder == device)) return;
  _holder.reset();
  QueuePointer(EventKind::Up, position);
}

void Input::PushWheel(float notches) {
  _pendingWheel += notches;
  InputEvent heard;
  heard.kind = InputEvent::Kind::Wheel;
  heard.wheel = notches;
  Heard(heard);
}

void Input::PushKeyDown(Key key) {
  // Pressed and held bits are separate: a key that goes down and up between two frames still shows
  // in keysPressed, with its keysHeld bit clear.
  _pendingKeysPressed |= 1u << Bit(key);
  _pendingKeysHeld |= 1u << Bit(key);
  InputEvent heard;
  heard.kind = InputEvent::Kind::KeyDown;
  heard.key = key;
  Heard(heard);
}

void Input::PushKeyUp(Key key) {
  _pendingKeysHeld &= ~(1u << Bit(key));
  InputEvent heard;
  heard.kind = InputEvent::Kind::KeyUp;
  heard.key = key;
  Heard(heard);
}

void Input::PushFocusLost() {
  if (_holder) {
    _holder.reset();
    QueuePointer(EventKind::Up, _queuedPosition);
  }
  _pendingKeysHeld = 0;
  _pendingFocusLost = true;
  InputEvent heard;
  heard.kind = InputEvent::Kind::FocusLost;
  Heard(heard);
}

void Input::Inject(const InputEvent& event) {
  // The events come as they were taken in, the pointer's already chosen: one device holds
  // the pointer from each press to its release, and nothing else is refused.
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      // The holder is kept here too, so that Play and PushFocusLost find an injected press to
      // release.
      _holder = PointerDevice::Mouse();
      QueuePointer(EventKind::Down, event.position);
      break;
    case InputEvent::Kind::PointerMove:
      QueuePointer(EventKind::Move, event.position);
      break;
    case InputEvent::Kind::PointerUp:
      _holder.reset();
      QueuePointer(EventKind::Up, event.position);
      break;
    case InputEvent::Kind::Wheel:
      PushWheel(event.wheel);
      break;
    case InputEvent::Kind::KeyDown:
      PushKeyDown(event.key);
      break;
    case InputEvent::Kind::KeyUp:
      PushKeyUp(event.key);
      break;
    case InputEvent::Kind::FocusLost:
      // The release it made of a held pointer came before it.
      _holder.reset();
      _pendingKeysHeld = 0;
      _pendingFocusLost = true;
      Heard(event);
      break;
  }
}

void Input::Play(PointerScript script) {
  // Comes first so that an old script's press is released before the new script starts.
  StopScript();
  // Whatever another device holds is let go: the script takes the pointer from here on.
  if (_holder) {
    _holder.reset();
    QueuePointer(EventKind::Up, _queuedPosition);
  }
  PlayingScript playing;
  playing.script = std::move(script);
  playing.start = _scene.time().time;
  playing.lastPosition = _queuedPosition;
  _script = std::move(playing);
}

void Input::StopScript() {
  if (!_script) return;
  _script.reset();
  if (_holder && _holder->kind == PointerDevice::Kind::Script) {
    _holder.reset();
    QueuePointer(EventKind::Up, _queuedPosition);
  }
}

void Input::OnSceneCleared() {
  // Keeps the script's elapsed time across a clock restart, so this must run while the clock still
  // shows the old time. With start 10 at time 12, start becomes -2, and at time 0 the elapsed time
  // is still 2.
  if (_script) _script->start -= _scene.time().time;
}

void Input::AdvanceScript(double now) {
  PlayingScript& playing = *_script;
  const double elapsed = now - playing.start;
  const std::vector<PointerScript::Step>& steps = playing.script.Steps();
  const PointerDevice device = PointerDevice::Script();
  using Kind = PointerScript::Step::Kind;
  // A long frame can play several steps at once, in order.
  while (playing.next < steps.size() && steps[playing.next].at <= elapsed + kScriptTolerance) {
    const PointerScript::Step& step = steps[playing.next++];
    switch (step.kind) {
      case Kind::Press:
        PushPointerDown(device, step.position);
        break;
      case Kind::Move:
      case Kind::Glide:
        PushPointerMove(device, step.position);
        break;
      case Kind::Release:
        PushPointerUp(device, _queuedPosition);
        break;
    }
    playing.lastAt = step.at;
    playing.lastPosition = _queuedPosition;
  }
  if (playing.next < steps.size()) {
    const PointerScript::Step& glide = steps[playing.next];
    // Between steps the pointer moves along the line to the coming glide's end: from x 100 at 1.0
    // s to x 200 at 1.5 s, 1.25 s gives 150. The time check avoids a division by zero, and the
    // clamp covers a step played slightly early by the tolerance.
    if (glide.kind == Kind::Glide && glide.at > playing.lastAt) {
      const float f = static_cast<float>((elapsed - playing.lastAt) / (glide.at - playing.lastAt));
      PushPointerMove(device, playing.lastPosition +
                                  (glide.position - playing.lastPosition) * std::clamp(f, 0.0f, 1.0f));
    }
    return;
  }
  // Every step is played; the script ends once it no longer holds the pointer.
  if (!_holder || _holder->kind != PointerDevice::Kind::Script) _script.reset();
}

// A frame takes at most one press and one release, so quick taps are not merged. From Down, Move,
// Up, Down, Up it applies the first three and leaves the last two for the next frame.
void Input::ApplyQueue() {
  _frame.pressed = false;
  _frame.released = false;
  _frame.delta = Vector2(0.0f);
  size_t applied = 0;
  for (; applied < _queue.size(); ++applied) {
    const PointerEvent& event = _queue[applied];
    if (event.kind == EventKind::Down) {
      // A second press, or a press after a release, belongs to the next frame.
      if (_frame.pressed || _frame.released) break;
      _frame.pressed = true;
      _frame.held = true;
      // The jump to the press position is not added to delta, so a finger landing far from the
      // last position does not read as a drag.
      _frame.position = event.position;
      _frame.pressPosition = event.position;
      continue;
    }
    if (event.kind == EventKind::Up && _frame.released) break;
    _frame.delta += event.position - _frame.position;
    _frame.position = event.position;
    if (event.kind == EventKind::Up) {
      _frame.released = true;
      _frame.held = false;
      _frame.releasePosition = event.position;
    }
  }
  _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::BeginFrame(float dt) {
  (void)dt;
  // Runs before ApplyQueue so that steps due now reach this frame.
  if (_script) AdvanceScript(_scene.time().time);
  ApplyQueue();
  _frame.wheel = _pendingWheel;
  _pendingWheel = 0.0f;
  _frame.keysPressed = _pendingKeysPressed;
  _frame.keysHeld = _pendingKeysHeld;
  // Only the pressed bits are cleared; held bits last until the key goes up or focus is lost.
  _pendingKeysPressed = 0;
  _frame.focusLost = _pendingFocusLost;
  _pendingFocusLost = false;
  ++_framesMade;
}

}  // namespace engine
