#pragma once

#include "engine/scene/GameObject.h"
#include "game/generation/ObstacleSetting.h"

// One obstacle of a level: a template and how to place it. An item without a template is
// skipped.
struct ObstacleItem {
  engine::Ref<engine::GameObject> obj;
  ObstacleSetting setting;

  void Fields(engine::FieldVisitor& v) {
    v("obj", obj, engine::Template{});
    v("setting", setting);
  }
};
