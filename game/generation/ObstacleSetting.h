#pragma once

#include <cstdint>

#include "game/generation/ObstacleSettingNumber.h"
#include "game/generation/ObstacleSettingSimple.h"

// The placement setting of one obstacle; both sub-records are always present and
// filterType picks the one that applies.
struct ObstacleSetting {
  enum class FilterType : int32_t { Simple = 0, Number = 1 };

  FilterType filterType = FilterType::Simple;
  ObstacleSettingSimple simple;
  ObstacleSettingNumber number;

  void Fields(engine::FieldVisitor& v) {
    v("filterType", filterType);
    v("simple", simple);
    v("number", number);
  }
};

template <>
struct engine::EnumNames<ObstacleSetting::FilterType> {
  static constexpr EnumEntry entries[] = {{"Simple", 0}, {"Number", 1}};
};
