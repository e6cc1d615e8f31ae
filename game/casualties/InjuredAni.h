#pragma once

#include <cstdint>

// Which pose layer of a casualty's animator shows: none, the injured pose (layer 4) or the
// flying pose (layer 3).
enum class InjuredAni : int32_t { Not = 0, Injured = 1, Fly = 2 };
