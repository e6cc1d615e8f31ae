#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The root of one overlay screen: its object and everything under it (UiRect, UiPanel,
// UiButton, UiLabel on any of them) is laid out in the screen's rectangle, the whole
// window, scaled so that the reference size fits inside it: in a window of another shape
// the screen has room to spare on one axis, which anchors share out (a portrait layout
// stays whole in a landscape window). A screen shows while its object is active; a
// screen under another screen's object is a screen of its own. A screen may also have a
// layout of its own for landscape windows (`landscapeSize`, UiLandscapeRect), where a
// portrait layout scaled to the window's height would be too small to read or touch.
class UiScreen final : public Component {
  ENGINE_COMPONENT(UiScreen)

 public:
  static constexpr Vector2 kReferenceSize{1080.0f, 1920.0f};

  // Screens of a higher order draw over those of a lower one and take the pointer first;
  // of the same order, the one shown later is on top.
  int order = 0;
  Vector2 referenceSize = kReferenceSize;  // reference units, both above 0
  // The reference size in a window wider than tall, where the screen then has a landscape
  // layout: each element placed by its UiLandscapeRect where it has one (by its UiRect
  // where not). [0, 0]: none, the one reference size and layout in every window.
  Vector2 landscapeSize{0.0f, 0.0f};

  void Fields(FieldVisitor& visitor) override;

  void Show();
  void Hide();
  bool IsShown() const { return IsActiveAndEnabled(); }

  // Whether a screen of `pixels` lays this one out in its landscape layout.
  bool LandscapeIn(Vector2 pixels) const;
  // Pixels per reference unit in a screen of `pixels`.
  float ScaleFor(Vector2 pixels) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
