#pragma once

#include <string>

namespace engine {

// The version of the Bullet library the game runs on, "3.24".
std::string BulletVersion();

}  // namespace engine
