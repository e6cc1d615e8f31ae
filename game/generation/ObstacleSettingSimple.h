#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"
#include "game/generation/ObstaclePosition.h"

// Where one obstacle stands.
struct ObstacleSettingSimple {
  // The laid piece that carries it, counted from 0; for a Random lane it is also added to
  // the level seed.
  int32_t index = 0;
  ObstaclePosition postion = ObstaclePosition::Random;
  bool flip = false;  // face backward: local rotation 180° about the vertical axis
  float wide = 0.0f;  // width in world units; an obstacle off the centre line moves in by half
  engine::Vector3 offset{0.0f};  // added to the computed world position

  virtual ~ObstacleSettingSimple() = default;
  virtual void Fields(engine::FieldVisitor& v) {
    v("index", index, engine::Min{0});
    v("postion", postion);
    v("flip", flip);
    v("wide", wide);
    v("offset", offset);
  }
};
