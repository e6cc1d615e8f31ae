#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/PointerDevice.h"
#include "engine/input/PointerScript.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// The scene's input: the primary pointer, the mouse wheel and a few keys, as one state per
// frame.
//
// The primary pointer is the mouse's left button or the first finger on the screen: the
// device that presses while the pointer is up holds it until it releases, and every other
// device is ignored meanwhile (a second finger, the mouse while a finger is down). A finger
// still down when the holding one lifts does not take over; the next press does. The
// window's SDL feed drops the mouse events SDL makes from touches and the touches it makes
// from the mouse, so one tap is one press. While a PointerScript plays, it is the only
// device.
//
// Positions are screen pixels with y up: (0, 0) is the left-bottom pixel and (width - 1,
// height - 1) the right-top one of the scene's screen. With nothing pressed the position
// is where the pointer was last (a hovering mouse keeps moving it).
//
// Raw events (from the SDL feed or a script) queue up between frames. At the start of each
// frame (BeginFrame, before any behaviour runs) the queue is applied, and the state it
// gives holds for the whole frame. A frame takes at most one press and one release, in
// that order: a tap shorter than a frame is pressed and released in the same frame, and
// whatever follows in the queue (the second tap of a quick double tap) waits for the next
// frame, so no press is lost and a release never precedes the press it ends.
class Input final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Input;
  // "Mouse X" and "Mouse Y" are the frame's pointer movement in pixels times this (x to the
  // right, y up): one pixel of movement reads 0.1.
  static constexpr float kAxisScale = 0.1f;

  explicit Input(Scene& scene);

  // The scene's input, added on first use.
  static Input& Of(Scene& scene);

  void BeginFrame(float dt) override;
  // A script playing through a reload goes on where it was: the clock restarts at 0.
  void OnSceneCleared() override;

  // The frame's state.
  bool PointerPressed() const { return _frame.pressed; }    // went down this frame
  bool PointerReleased() const { return _frame.released; }  // went up this frame
  bool PointerHeld() const { return _frame.held; }          // is down (after this frame's events)
  Vector2 PointerPosition() const { return _frame.position; }
  // Where the pointer went down (this frame's press, else the last one) and up.
  Vector2 PressPosition() const { return _frame.pressPosition; }
  Vector2 ReleasePosition() const { return _frame.releasePosition; }
  // The frame's movement in pixels. A press does not move the pointer: a finger landing
  // away from where the last one lifted moves it by nothing.
  Vector2 PointerDelta() const { return _frame.delta; }
  // "Mouse X" or "Mouse Y": the frame's movement times kAxisScale. Another name reads 0 and
  // logs one error the first time it is asked for.
  float GetAxis(std::string_view name);
  // The frame's wheel movement in notches, positive away from the user.
  float WheelDelta() const { return _frame.wheel; }

  bool KeyPressed(Key key) const { return (_frame.keysPressed >> Bit(key)) & 1u; }
  // The window lost the focus, was minimised or the app went to the background since the
  // last frame (PushFocusLost): a game pauses here.
  bool FocusLost() const { return _frame.focusLost; }
  bool KeyHeld(Key key) const { return (_frame.keysHeld >> Bit(key)) & 1u; }

  // The scene's screen in pixels.
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Raw events, applied at the next frame's start. The SDL feed and scripts call these;
  // a bot may too.
  void PushPointerDown(PointerDevice device, Vector2 position);
  void PushPointerMove(PointerDevice device, Vector2 position);
  void PushPointerUp(PointerDevice device, Vector2 position);
  void PushWheel(float notches);
  void PushKeyDown(Key key);
  void PushKeyUp(Key key);
  // The window lost the focus, was minimised or hidden (or the app went to the
  // background): a held pointer is released where it is and held keys are let go, since
  // their releases will not come; the next frame reports FocusLost.
  void PushFocusLost();

  // Plays a script from now (the scene's current game time); a script already playing is
  // stopped first. Its steps reach the frames whose start time has come to them.
  void Play(PointerScript script);
  // Ends the script, releasing the pointer if the script holds it.
  void StopScript();
  // A script has steps left, or holds the pointer down.
  bool IsScriptPlaying() const { return _script.has_value(); }

  // Hears every event taken in from now on (a recording); null for none. Not owned.
  void SetListener(InputListener* listener) { _listener = listener; }
  // Takes in an event as a listener heard it, as it was taken in then: a replay gives the
  // same events before the same frames, and the frames read the same.
  void Inject(const InputEvent& event);
  // The frames whose state the input has made (its BeginFrames).
  int64_t FramesMade() const { return _framesMade; }

 private:
  enum class EventKind : uint8_t { Down, Move, Up };
  struct PointerEvent {
    EventKind kind;
    Vector2 position;
  };
  struct FrameState {
    bool pressed = false;
    bool released = false;
    bool held = false;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 releasePosition{0.0f};
    Vector2 delta{0.0f};
    float wheel = 0.0f;
    uint32_t keysPressed = 0;
    uint32_t keysHeld = 0;
    bool focusLost = false;
  };
  struct PlayingScript {
    PointerScript script;
    double start = 0.0;  // game time it started at
    size_t next = 0;     // the first step not yet played
    float lastAt = 0.0f;  // the time and place of the last step played, where glides start
    Vector2 lastPosition{0.0f};
  };

  static uint32_t Bit(Key key) { return static_cast<uint32_t>(key); }
  bool Accepts(PointerDevice device) const;
  void AdvanceScript(double now);
  void ApplyQueue();
  void QueuePointer(EventKind kind, Vector2 position);
  void Heard(const InputEvent& event) {
    if (_listener) _listener->OnInputEvent(event, _framesMade);
  }

  Scene& _scene;
  FrameState _frame;

  // Raw events, filtered to the primary pointer, waiting for the next frame.
  std::vector<PointerEvent> _queue;
  std::optional<PointerDevice> _holder;  // the device holding the pointer down, as queued
  Vector2 _queuedPosition{0.0f};  // where the queued events leave the pointer
  float _pendingWheel = 0.0f;
  uint32_t _pendingKeysPressed = 0;
  uint32_t _pendingKeysHeld = 0;
  bool _pendingFocusLost = false;

  std::optional<PlayingScript> _script;
  InputListener* _listener = nullptr;
  int64_t _framesMade = 0;
  std::vector<std::string> _unknownAxes;  // reported once each
};

}  // namespace engine
