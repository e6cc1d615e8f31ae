#pragma once

#include "engine/scene/GameObject.h"

// One track piece template of the runway generator. Its position in the generator's list
// matters: entry 0 is also the filler laid after a long run of turns.
struct RunwayItem {
  engine::Ref<engine::GameObject> obj;  // the piece template
  engine::Vector2 size{0.0f};           // authoring data; not read
  engine::Vector3 startPoint{0.0f};     // authoring data; not read
  engine::Vector3 endPoint{0.0f};       // authoring data; not read
  // Change of heading from the piece's start to its end, Euler degrees; y > 0 turns right.
  engine::Vector3 rotation{0.0f};

  void Fields(engine::FieldVisitor& v) {
    v("obj", obj, engine::Required{}, engine::Template{});
    v("size", size);
    v("startPoint", startPoint);
    v("endPoint", endPoint);
    v("rotation", rotation);
  }
};
