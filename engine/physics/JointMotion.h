#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// How a six-degree joint lets one of its axes move: not at all, within its limit, or freely.
enum class JointMotion : int32_t { Locked, Limited, Free };

template <>
struct EnumNames<JointMotion> {
  static constexpr EnumEntry entries[] = {{"Locked", 0}, {"Limited", 1}, {"Free", 2}};
};

}  // namespace engine
