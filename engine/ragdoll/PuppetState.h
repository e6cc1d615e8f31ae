#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// What a puppet's muscles do. Alive: they drive the bodies toward the animated pose and
// keep the body standing until it is pushed hard; dead: they are off and the body is limp;
// frozen: the bodies stop where they are and sleep, held against everything.
enum class PuppetState : int32_t { Alive = 0, Dead = 1, Frozen = 2 };

template <>
struct EnumNames<PuppetState> {
  static constexpr EnumEntry entries[] = {{"Alive", 0}, {"Dead", 1}, {"Frozen", 2}};
};

}  // namespace engine
