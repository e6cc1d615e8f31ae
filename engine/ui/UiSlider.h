#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace engine {

class UiRect;

// A slider: its object's button (UiButton, beside it) takes the press, and while the
// pointer holds it the value follows the pointer across the object's rectangle, from 0 at
// its left edge to 1 at its right. The fill's right anchor and the knob's anchors follow
// the value. `onChanged` hears each new value while it is dragged.
class UiSlider final : public Component {
  ENGINE_COMPONENT(UiSlider)

 public:
  float value = 0.5f;  // 0 to 1
  Ref<UiRect> fill;    // stretches from the left to the value; may be none
  Ref<UiRect> knob;    // stands at the value; may be none

  // Listeners subscribe in code; a copy starts with none.
  Event<float> onChanged;

  void Fields(FieldVisitor& visitor) override;

  // Moves the value (and the fill and knob) without telling the listeners: for code that
  // shows a stored setting.
  void SetValue(float v);

 protected:
  void Awake() override;

 private:
  friend class Overlay;
  // The pointer at this share of the rectangle's width.
  void DragTo(float fraction);
};

}  // namespace engine
