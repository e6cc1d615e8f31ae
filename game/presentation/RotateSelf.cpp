/*
 * Turns the object each frame by its speed times the frame's length, while a fixed step per frame
 * raises the speed toward maxSpeed or lowers it to rest.
 */
#include "game/presentation/RotateSelf.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

void RotateSelf::Fields(engine::FieldVisitor& v) {
  v("maxSpeed", maxSpeed, engine::Range{0.0f, 36000.0f});
  v("addSpeed", addSpeed, engine::Range{0.0f, 36000.0f});
  v("slowTime", slowTime, engine::Range{0.0f, 3600.0f});
  v("running", running);
  v("clockwise", clockwise);
  v("aroundSelf", aroundSelf);
}

void RotateSelf::TimeUpdate(int32_t time) {
  running = slowTime < time;
  // With the defaults this gives 20 / (4 * 60), about 0.083 a frame; the added 1 keeps the divisor
  // above zero at slowTime 0.
  addSpeed = maxSpeed / (static_cast<float>(slowTime + 1) * 60.0f);
}

void RotateSelf::Turn() {
  const engine::Vector3 pivot = aroundSelf ? transform().Position() : engine::Vector3(0.0f);
  const float degrees = scene().time().deltaTime * speed * (clockwise ? 1.0f : -1.0f);
  transform().RotateAround(pivot, engine::math::kUp, degrees);
}

void RotateSelf::Update() {
  if (running) {
    Turn();
    if (speed < maxSpeed) {
      speed += addSpeed;
    } else {
      speed = maxSpeed;
    }
  } else if (speed > 0.0f) {
    speed -= addSpeed;
    Turn();
  } else {
    speed = 0.0f;
  }
}
