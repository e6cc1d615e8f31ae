#pragma once

// The commands' content, loaded and checked: it lives with the game, so that tests check
// content the way the commands do.
#include "game/GameContent.h"
