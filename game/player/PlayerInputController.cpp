/*
 * Polls the pointer once a frame and raises events in a fixed order: beforeDown, the mode's
 * handler, then beforeUp or click. The handlers share the press point, the pressed flag and
 * `_evtPresent`, which a handler sets once it counts the press as a gesture and which picks the
 * closing event. When a pause ends, Resync brings the same state up to date outside that frame
 * loop.
 */
#include "game/player/PlayerInputController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/common/GameServices.h"
#include "game/common/GamePause.h"

PlayerInputController* PlayerInputController::instance(const engine::Scene& scene) {
  return GameServices::Get<PlayerInputController>(scene);
}

namespace {

// Compares squared lengths, which saves a square root: points closer than about 0.00001 are the
// same, while a whole pixel apart gives 1 and is not.
bool SamePoint(const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 d = a - b;
  return glm::dot(d, d) < PlayerInputController::kSamePointSquared;
}

}  // namespace

void PlayerInputController::Fields(engine::FieldVisitor& v) {
  v("type", type);
  v("inputStart", inputStart);
}

void PlayerInputController::Awake() {
  GameServices::Of(scene()).Publish(*this);
  beforeDown = engine::Event<>();
  beforeUp = engine::Event<>();
  click = ClickEvt();
  move = MoveEvt();
  turn = TurnEvt();
  joy = JoystickEvt();
  hand = HandEvt();
  // The callback captures `this`, so OnDestroy has to remove it by this key before the controller
  // goes.
  _pauseKey = GamePause::Of(scene()).changed.Add([this](bool paused) {
    if (!paused) Resync();
  });
}

void PlayerInputController::OnDestroy() {
  if (GamePause* pause = scene().GetSystem<GamePause>()) pause->changed.Remove(_pauseKey);
  GameServices::Withdraw(scene(), *this);
}

engine::Vector3 PlayerInputController::Pointer() const {
  const engine::Vector2 p = engine::Input::Of(scene()).PointerPosition();
  return {p.x, p.y, 0.0f};
}

void PlayerInputController::Update() {
  if (!inputStart) return;
  engine::Input& input = engine::Input::Of(scene());

  if (input.PointerPressed()) {
    // A press on a button is the button's; its release is too.
    _pressOnButton = engine::Overlay::Of(scene()).ButtonAt(input.PressPosition()) != nullptr;
    if (!_pressOnButton) {
      // The press state is complete before beforeDown goes out, so a listener that reads Down() or
      // MouseDown() sees this press.
      _down = Pointer();
      _mouseDown = true;
      _evtPresent = false;
      beforeDown.Invoke();
    }
  }

  // The handlers run before the release is dealt with, so the last movement reaches listeners
  // ahead of beforeUp; PlayerController ignores movement after that event.
  const bool released = input.PointerReleased();
  switch (type) {
    case EditorListOption::None: break;
    case EditorListOption::Human: Run(); break;
    case EditorListOption::Drive: Drive(released); break;
    case EditorListOption::Joystick: Joystick(); break;
    case EditorListOption::Hand: HandMove(); break;
    case EditorListOption::Drag: Drag(); break;
  }

  if (released) {
    if (_pressOnButton) {
      _pressOnButton = false;
      return;
    }
    // A press ends in beforeUp or in click, never in both.
    if (_evtPresent) {
      beforeUp.Invoke();
    } else {
      click.Invoke();
    }
    _mouseDown = false;
    lastDirection = engine::Vector3(0.0f);
    lastPosition = engine::Vector3(0.0f);
  }
}

void PlayerInputController::Resync() {
  // Only what measures movement since the last frame or event moves to the pointer; the
  // press point of a held press stays (Human and Joystick read offsets from it).
  const engine::Vector3 now = Pointer();
  // Comes before the pressed check because Drag measures from `_down` in every frame, pressed or
  // not.
  if (type == EditorListOption::Drag) _down = now;
  if (!_mouseDown) return;
  if (!engine::Input::Of(scene()).PointerHeld()) {
    // The finger lifted while the game was paused: the gesture ends, but it was no tap.
    if (_evtPresent) beforeUp.Invoke();
    _mouseDown = false;
    lastDirection = engine::Vector3(0.0f);
    lastPosition = engine::Vector3(0.0f);
    return;
  }
  if (type == EditorListOption::Hand && !SamePoint(lastPosition, engine::Vector3(0.0f))) lastPosition = now;
}

void PlayerInputController::Run() {
  if (!_mouseDown) return;
  engine::Input& input = engine::Input::Of(scene());
  if (std::abs(input.GetAxis("Mouse X")) > kRestingAxis || std::abs(input.GetAxis("Mouse Y")) > kRestingAxis) {
    return;
  }
  // Resting for a single frame while pressed is enough to make the release a beforeUp instead of a
  // click.
  _evtPresent = true;
  // The offset runs from the pointer to the press point: pressed at (100, 200) and now at (130,
  // 200), it is (-30, 0, 0).
  turn.Invoke(_down, _down - Pointer());
}

void PlayerInputController::Drive(bool released) {
  if (!_mouseDown) return;
  engine::Input& input = engine::Input::Of(scene());
  const float ax = input.GetAxis("Mouse X");
  const float ay = input.GetAxis("Mouse Y");
  std::string candidate;
  // The larger axis wins and a tie goes to the horizontal: (0.5, 0.5) reads as "right". With both
  // at zero the candidate stays empty, so the last direction stands.
  const bool horizontal = std::abs(ax) >= std::abs(ay);
  if (ax < 0.0f && horizontal) candidate = "left";
  if (ax > 0.0f && horizontal) candidate = "right";
  if (ay < 0.0f && !horizontal) candidate = "down";
  if (ay > 0.0f && !horizontal) candidate = "up";
  if (!candidate.empty()) _evtPresent = true;
  // A release sends "stop" even if the pointer is still moving; after a motionless tap
  // `_direction` is already "stop", so nothing is sent.
  if (!_evtPresent || released) candidate = "stop";
  if (!candidate.empty() && candidate != _direction) {
    _direction = candidate;
    move.Invoke(_direction);
  }
}

void PlayerInputController::Joystick() {
  if (!_mouseDown) return;
  _evtPresent = true;
  const engine::Vector3 d = Pointer() - _down;
  const float length = glm::length(d);
  // Dividing by the length drops how far the pointer went: an offset of (3, 4) gives (0.6, 0.8).
  // The length test avoids dividing by zero at the press point.
  joy.Invoke(length <= 0.00001f ? engine::Vector3(0.0f) : d / length);
}

void PlayerInputController::HandMove() {
  if (!_mouseDown) return;
  const engine::Vector3 now = Pointer();
  // Until the pointer leaves the press point no event is raised, which lets a motionless press end
  // as a click.
  if (SamePoint(now, _down)) return;
  // The first event of a press measures from the press point: pressed at x = 100, moves to 104 and
  // then 110 send 4 and then 6.
  if (SamePoint(lastPosition, engine::Vector3(0.0f))) lastPosition = _down;
  // A frame without movement since the last event sends zero: a finger at rest steers
  // nothing (lastDirection keeps the last movement for whoever wants it).
  const engine::Vector3 direction = now - lastPosition;
  _evtPresent = true;
  lastPosition = now;
  hand.Invoke(direction);
  lastDirection = direction;
}

void PlayerInputController::Drag() {
  // Set in every frame, so a release in this mode raises beforeUp and never click.
  _evtPresent = true;
  const engine::Vector3 now = Pointer();
  hand.Invoke(now - _down);
  _down = now;
}
