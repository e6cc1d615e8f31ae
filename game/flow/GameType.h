#pragma once

#include "engine/scene/Event.h"

// The game-state event: raised with true when a game starts and false when it ends.
using GameType = engine::Event<bool>;
