#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// The input controller's mode: which handler runs each frame and which event it raises.
// The runner listens to `hand`, so it plays in Hand or Drag.
enum class EditorListOption : int32_t {
  None = 0,      // no handler
  Human = 1,     // Run: `turn` while the pointer rests
  Drive = 2,     // Drive: `move` with a direction text when it changes
  Joystick = 3,  // Joystick: `joy` with the unit direction from the press point
  Hand = 4,      // HandMove: `hand` with the movement since the last event
  Drag = 5,      // Drag: `hand` with the movement since the last frame, every frame
};

template <>
struct engine::EnumNames<EditorListOption> {
  static constexpr EnumEntry entries[] = {{"None", 0}, {"Human", 1}, {"Drive", 2},
                                          {"Joystick", 3}, {"Hand", 4}, {"Drag", 5}};
};
