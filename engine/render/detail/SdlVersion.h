#pragma once

#include <string>

namespace engine::detail {

// The version of the SDL library the game is linked with, "2.26.5".
std::string LinkedSdlVersion();

}  // namespace engine::detail
