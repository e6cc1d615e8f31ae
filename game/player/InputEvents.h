#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Event.h"

// The input controller's events. Listeners run in the order they subscribed.
using ClickEvt = engine::Event<>;                                    // a tap without a gesture
using MoveEvt = engine::Event<const std::string&>;                   // "left", "right", "up", "down", "stop"
using TurnEvt = engine::Event<engine::Vector3, engine::Vector3>;     // press point, offset to it
using JoystickEvt = engine::Event<engine::Vector3>;                  // unit direction, or zero
using HandEvt = engine::Event<engine::Vector3>;                      // pointer movement, pixels
