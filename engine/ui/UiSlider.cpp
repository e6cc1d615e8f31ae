/*
 * Holds a value from 0 to 1 and shows it by moving the anchors of the fill and knob.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void UiSlider::Fields(FieldVisitor& visitor) {
  visitor("value", value, Range{0.0f, 1.0f});
  visitor("fill", fill);
  visitor("knob", knob);
}

void UiSlider::Awake() { SetValue(value); }

void UiSlider::SetValue(float v) {
  // std::clamp would let NaN through, so any value that is not finite becomes 0, infinity
  // included.
  value = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (UiRect* f = fill.Get()) f->anchorMax.x = value;
  if (UiRect* k = knob.Get()) k->anchorMin.x = k->anchorMax.x = value;
}

void UiSlider::DragTo(float fraction) {
  // Compared after clamping: from 0.9, drags to 1.2 and then 1.5 notify once, with 1.
  const float before = value;
  SetValue(fraction);
  if (value != before) onChanged.Invoke(value);
}

}  // namespace engine
