#pragma once

#include "engine/scene/GameObject.h"

// One island piece template of the island generator. Only `obj` is read; the rest is the
// same authoring data a track piece carries.
struct IslandItem {
  engine::Ref<engine::GameObject> obj;  // the piece to copy
  engine::Vector2 size{0.0f};           // authoring data; not read
  engine::Vector3 startPoint{0.0f};     // authoring data; not read
  engine::Vector3 endPoint{0.0f};       // authoring data; not read
  engine::Vector3 rotation{0.0f};       // authoring data; not read

  void Fields(engine::FieldVisitor& v) {
    v("obj", obj, engine::Required{}, engine::Template{});
    v("size", size);
    v("startPoint", startPoint);
    v("endPoint", endPoint);
    v("rotation", rotation);
  }
};
