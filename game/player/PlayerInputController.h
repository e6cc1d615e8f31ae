#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/player/EditorListOption.h"
#include "game/player/InputEvents.h"

// Turns the primary pointer (the mouse's left button or the first finger) into the game's
// input events, once a frame: the press, the handler of the mode while pressed (Drag's in
// every frame), then the release. One per scene, published in `instance`.
//
// A press that lands on a button of the overlay (the pause button, a screen's buttons) is
// the button's: the controller leaves that press and its release alone, so a tap on a
// button never steers. After a pause the controller takes the pointer as it finds it
// (Resync), so resuming never reads as a press or a drag the player did not make.
class PlayerInputController final : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerInputController)

 public:
  // The squared length under which two pointer positions count as the same point: the
  // 32-bit float just under 1e-10.
  static constexpr float kSamePointSquared = 9.9999994e-11f;
  // "Mouse X" / "Mouse Y" at or under this read as a pointer at rest in Human mode.
  static constexpr float kRestingAxis = 0.05f;

  EditorListOption type = EditorListOption::None;
  // Input is read only while true; no operation changes it.
  bool inputStart = false;

  // Made anew when the controller wakes: listeners subscribe in code, after that.
  engine::Event<> beforeDown;
  engine::Event<> beforeUp;
  ClickEvt click;
  MoveEvt move;
  TurnEvt turn;
  JoystickEvt joy;
  HandEvt hand;

  // Hand mode: the position at the last `hand` event (zero: none yet in this press) and
  // its direction; both cleared at the release.
  engine::Vector3 lastPosition{0.0f};
  engine::Vector3 lastDirection{0.0f};

  // The scene's one PlayerInputController: the last to wake there publishes itself; null once it has gone.
  static PlayerInputController* instance(const engine::Scene& scene);

  // Takes the pointer as it is now, after a pause in which the controller saw nothing: a
  // press that ended meanwhile ends here (beforeUp when it had raised an event, nothing
  // else), and a press still held goes on from where the pointer is, so the next event
  // carries only movement made from now on.
  void Resync();

  bool MouseDown() const { return _mouseDown; }
  bool EventPresent() const { return _evtPresent; }
  const engine::Vector3& Down() const { return _down; }
  const std::string& Direction() const { return _direction; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Run();
  void Drive(bool released);
  void Joystick();
  void HandMove();
  void Drag();

  engine::Vector3 Pointer() const;

  engine::Vector3 _down{0.0f};  // the press point; in Drag mode, the last frame's position
  bool _mouseDown = false;
  bool _evtPresent = false;  // a mode event since the last press
  std::string _direction = "stop";  // Drive mode: the last direction sent
  bool _pressOnButton = false;  // the current press belongs to an overlay button
  int _pauseKey = 0;  // the subscription to the pause's changes
};
