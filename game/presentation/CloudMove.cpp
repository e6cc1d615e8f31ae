/*
 * Moves an object to and fro with a chain of tweens: each leg, on completing, starts the next with
 * its ends swapped and its direction flipped. The axis is chosen once, at start.
 */
#include "game/presentation/CloudMove.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/TransformTweens.h"

void CloudMove::Fields(engine::FieldVisitor& v) {
  v("updown", updown);
  v("distance", distance);
  v("upTime", upTime, engine::Range{0.0f, 3600.0f});
  v("downTime", downTime, engine::Range{0.0f, 3600.0f});
}

void CloudMove::Start() {
  const engine::Vector3 p = transform().LocalPosition();
  if (updown) {
    MyPingPongVertical(p.y, distance, true);
  } else {
    MyPingPongCross(p.x, distance, true);
  }
}

// `from` is not given to the tween, just kept for the way back: from y 2 with `distance` 5, it
// goes to 5 in `upTime`, then to 2 in `downTime`.
void CloudMove::MyPingPongVertical(float from, float to, bool up) {
  ++_legs;
  _leg = engine::TweenLocalY(*this, transform(), to, up ? upTime : downTime)
             .SetEase(engine::Ease::Linear)
             .OnComplete([this, from, to, up] { MyPingPongVertical(to, from, !up); });
}

void CloudMove::MyPingPongCross(float from, float to, bool up) {
  ++_legs;
  _leg = engine::TweenLocalX(*this, transform(), to, up ? upTime : downTime)
             .SetEase(engine::Ease::Linear)
             .OnComplete([this, from, to, up] { MyPingPongCross(to, from, !up); });
}
