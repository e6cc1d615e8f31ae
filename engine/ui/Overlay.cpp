/*
 * Lays out the UI trees of a scene's screens as a flat list of nodes, and uses that list both to
 * route the pointer to buttons and to build the draw list. Nodes stand in paint order, parents
 * before children, so painting runs forwards and hit tests run backwards. The list holds raw
 * pointers and is rebuilt before each use. A press arms a button, and a release over the same
 * button clicks it. Label layouts are cached in the labels and redone when their inputs or the
 * font's atlas change.
 */
#include "engine/ui/Overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiLandscapeRect.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSlider.h"

namespace engine {

namespace {

template <class T>
T* Enabled(const GameObject& object) {
  T* component = object.GetComponent<T>();
  return component && component->IsEnabled() ? component : nullptr;
}

// A text that is too big at `size` pixels for a box.
bool Overflows(Vector2 needed, Vector2 box) {
  // Applied to each axis: in a box 100 wide, text of 100.4 fits and text of 100.6 does not.
  constexpr float kSlack = 0.5f;  // pixels: rounding must not shrink text that fits
  return needed.x > box.x + kSlack || needed.y > box.y + kSlack;
}

}  // namespace

Overlay::Overlay(Scene& scene) : _scene(scene), _input(Input::Of(scene)) {}
Overlay::~Overlay() = default;

Overlay& Overlay::Of(Scene& scene) {
  if (Overlay* overlay = scene.GetSystem<Overlay>()) return *overlay;
  // The overlay reads the input (an earlier stage, so it takes the frame's state first).
  Input::Of(scene);
  return scene.AddSystem<Overlay>(scene);
}

// Kept as a raw pointer that every layout follows, so a screen must be removed before it is
// destroyed.
void Overlay::AddScreen(UiScreen& screen) { _screens.push_back(&screen); }

void Overlay::RemoveScreen(UiScreen& screen) { std::erase(_screens, &screen); }

Vector2 Overlay::ScreenPixels() const {
  return {static_cast<float>(_input.ScreenWidth()), static_cast<float>(_input.ScreenHeight())};
}

void Overlay::Layout() {
  _nodes.clear();
  _drawOrder = _screens;
  // Sorts a copy, so _screens keeps the order of adding; the stable sort lets screens of equal
  // order keep it too, the later one on top.
  std::stable_sort(_drawOrder.begin(), _drawOrder.end(),
                   [](const UiScreen* a, const UiScreen* b) { return a->order < b->order; });
  const Vector2 pixels = ScreenPixels();
  const PixelRect whole{Vector2(0.0f), pixels};
  _whole = whole;
  for (UiScreen* screen : _drawOrder) {
    Walk(screen->gameObject(), whole, screen->ScaleFor(pixels), screen->LandscapeIn(pixels), -1, Look{});
  }
}

// Appends the object, then its subtree, so a parent's index is always lower than its children's.
// Scale and look are passed by value: changes reach the descendants but not the siblings. An
// object without an enabled rect takes its parent's.
void Overlay::Walk(GameObject& object, const PixelRect& parentRect, float scale, bool landscape, int parent,
                   Look look) {
  if (!object.ActiveSelf()) return;
  // Another screen's tree is laid out as that screen.
  if (parent >= 0 && object.GetComponent<UiScreen>()) return;
  Node node;
  node.object = &object;
  node.parent = parent;
  node.scale = scale;
  const UiLandscapeRect* turned = landscape ? Enabled<UiLandscapeRect>(object) : nullptr;
  const UiRect* rect = turned ? nullptr : Enabled<UiRect>(object);
  const bool placed = turned || rect;
  node.rect = turned ? turned->Place(parentRect, scale) : rect ? rect->Place(parentRect, scale) : parentRect;
  node.panel = Enabled<UiPanel>(object);
  node.button = Enabled<UiButton>(object);
  node.label = Enabled<UiLabel>(object);
  if (node.button && placed) {
    // Big enough for a finger whatever the window: the button and all on it drawn larger
    // about its middle, and kept on the screen.
    const Vector2 size = node.rect.Size();
    const float shortSide = std::min(size.x, size.y);
    const float least = kMinButtonUnits * std::max(_scene.screen().pixelsPerUnit, 0.01f);
    if (shortSide > 0.0f && shortSide < least) {
      // With least at 60, a 100 by 40 button grows by 1.5 to 150 by 60, and its children inherit
      // the larger scale.
      const float grow = least / shortSide;
      scale *= grow;
      node.scale = scale;
      const Vector2 half = size * grow * 0.5f;
      Vector2 centre = node.rect.Center();
      // On a screen 800 wide, a button 150 wide keeps its centre between 75 and 725. The inner max
      // keeps the bounds in order when the button is larger than the screen.
      centre = glm::clamp(centre, _whole.min + half, glm::max(_whole.max - half, _whole.min + half));
      node.rect = {centre - half, centre + half};
    }
  }
  if (node.button && node.button->IsPressed()) {
    // Shrink about the button's centre, then whatever the look above does.
    const float k = node.button->pressedScale;
    const Vector2 centre = node.rect.Center();
    // Composes p * scale + offset with the shrink inside, so the offset needs the scale from
    // before the next line. With k 0.9, centre 200 and no outer look, the offset is 20: 200 stays
    // put and 300 goes to 290. The rect itself is untouched, so hit tests keep the full size.
    look.offset = centre * (1.0f - k) * look.scale + look.offset;
    look.scale *= k;
    look.tint *= node.button->pressedTint;
  }
  node.look = look;
  const int index = static_cast<int>(_nodes.size());
  _nodes.push_back(node);
  const PixelRect own = node.rect;
  for (Transform* child : object.transform().Children()) {
    Walk(child->gameObject(), own, scale, landscape, index, look);
  }
}

UiButton* Overlay::HitButton(Vector2 position) const {
  for (size_t i = _nodes.size(); i-- > 0;) {
    const Node& node = _nodes[i];
    const bool target = node.button || (node.panel && node.panel->blocksPointer);
    if (!target || !node.rect.Contains(position)) continue;
    // The topmost target decides. A blocking panel inside a button counts as that button, found by
    // climbing the parents until -1.
    for (int n = static_cast<int>(i); n >= 0; n = _nodes[n].parent) {
      if (_nodes[n].button) return _nodes[n].button;
    }
    return nullptr;  // a panel that is no part of a button
  }
  return nullptr;
}

UiButton* Overlay::ButtonAt(Vector2 position) {
  Layout();
  return HitButton(position);
}

// Includes the growth of small buttons but not the pressed shrink. Empty for an object that is
// inactive or under no added screen.
std::optional<PixelRect> Overlay::RectOf(const GameObject& object) {
  Layout();
  for (const Node& node : _nodes) {
    if (node.object == &object) return node.rect;
  }
  return std::nullopt;
}

void Overlay::Disarm() {
  if (UiButton* armed = _armed.Get()) armed->_pressed = false;
  _armed = nullptr;
}

void Overlay::BeginFrame(float dt) {
  (void)dt;
  const Input& in = _input;
  if (!in.PointerPressed() && !in.PointerReleased() && !_armed) return;
  Layout();
  if (in.PointerPressed()) {
    // Clears the pressed flag of a button still armed from before, which would otherwise stay set
    // once _armed points elsewhere.
    Disarm();
    _armed = HitButton(in.PressPosition());
  }
  UiButton* armed = _armed.Get();
  if (armed && !armed->IsActiveAndEnabled()) {
    // Its screen was hidden, or it was disabled, while the pointer was down.
    Disarm();
    armed = nullptr;
  }
  // Sliding off lifts the pressed look but keeps the button armed, so sliding back presses it
  // again.
  if (armed) armed->_pressed = in.PointerHeld() && HitButton(in.PointerPosition()) == armed;
  // A slider's value follows the pointer that holds it, inside its button or not.
  if (armed && (in.PointerHeld() || in.PointerPressed())) {
    if (UiSlider* slider = armed->gameObject().GetComponent<UiSlider>()) {
      for (const Node& node : _nodes) {
        if (node.button != armed) continue;
        const float width = node.rect.max.x - node.rect.min.x;
        // Not clamped here: for a button from 100 to 300, a pointer at 350 gives 1.25.
        if (width > 0.0f) slider->DragTo((in.PointerPosition().x - node.rect.min.x) / width);
        break;
      }
    }
  }
  // Press and release can both come in one frame; the button armed above is then clicked at once.
  if (in.PointerReleased()) {
    const bool click = armed && HitButton(in.ReleasePosition()) == armed;
    Disarm();
    // Last: a listener may destroy anything, the overlay's nodes included.
    if (click) {
      // onClick runs first and may destroy the button, so the overlay's own event goes through a
      // Ref that is checked again.
      const Ref<UiButton> clickedButton(armed);
      armed->onClick.Invoke();
      if (UiButton* still = clickedButton.Get()) clicked.Invoke(*still);
    }
  }
}

void Overlay::OnSceneCleared() {
  _armed = nullptr;
  _nodes.clear();
}

Font* Overlay::TextFont() {
  if (!_font && !_fontFailed) {
    std::string error;
    _font = Font::Load(Font::kDefaultPath, error);
    if (!_font) {
      // Remembered so that a missing font is tried and logged once, not on every frame with text.
      _fontFailed = true;
      Log::Error("Overlay: " + error + "; text is not drawn (install fonts-dejavu-core)");
    }
  }
  return _font.get();
}

// Null turns text off instead of bringing back the default font, because the failed flag stops
// TextFont from loading it.
void Overlay::SetFont(std::unique_ptr<Font> font) {
  _font = std::move(font);
  _fontFailed = !_font;
}

const UiDrawList& Overlay::BuildDrawList() {
  // Between frames, so that no quad of this list samples an atlas started over after it.
  if (_font) _font->ResetIfFull();
  Layout();
  _drawList.Clear();
  _drawList.screenSize = ScreenPixels();
  // Text only loads the font when there is some.
  bool anyText = false;
  for (const Node& node : _nodes) anyText = anyText || (node.label && !node.label->text.empty());
  Font* font = anyText ? TextFont() : nullptr;
  UiPainter painter(_drawList, font);
  for (const Node& node : _nodes) {
    if (const UiPanel* panel = node.panel) {
      painter.Panel(node.rect, {panel->color.x, panel->color.y, panel->color.z, panel->opacity},
                    panel->cornerRadius * node.scale, node.look);
    }
    if (node.label && font && !node.label->text.empty() && node.label->opacity > 0.0f) {
      AddLabel(node, *font, painter);
    }
  }
  return _drawList;
}

void Overlay::AddLabel(const Node& node, Font& font, UiPainter& painter) {
  UiLabel& label = *node.label;
  const Vector2 box = node.rect.Size();
  if (box.x <= 0.0f || box.y <= 0.0f) return;
  UiLabel::Cache& cache = label._cache;
  const float pixelSize = label.fontSize * node.scale;
  // A new generation means the cached texel coordinates are stale. It also brings back glyphs left
  // out of a full atlas, since the reset that follows forces a new layout.
  const bool fresh = cache.font == &font && cache.generation == font.Generation() &&
                     cache.text == label.text && cache.box == box &&
                     cache.pixelSize == pixelSize && cache.align == label.align &&
                     cache.wrap == label.wrap && cache.shrinkToFit == label.shrinkToFit &&
                     cache.lineSpacing == label.lineSpacing;
  if (!fresh) {
    TextSettings settings;
    settings.pixelSize = pixelSize;
    settings.boxWidth = box.x;
    settings.wrap = label.wrap;
    settings.align = label.align;
    settings.lineSpacing = label.lineSpacing;
    // Measure bakes nothing, so the sizes tried take no atlas space.
    if (label.shrinkToFit && Overflows(font.Measure(label.text, settings), box)) {
      // The largest whole pixel size that fits, down to a quarter of the size asked for.
      int low = std::max(1, static_cast<int>(std::ceil(pixelSize * 0.25f)));
      int high = std::max(low, static_cast<int>(std::floor(pixelSize)));
      while (low < high) {
        // Rounds up so that low = middle always makes progress: with 10 and 11 left, rounding down
        // would try 10 forever. From 40 where 18 fits, it tries 25, 17, 21, 19 and 18. If even the
        // lowest size overflows, it is used anyway.
        const int middle = (low + high + 1) / 2;
        settings.pixelSize = static_cast<float>(middle);
        if (Overflows(font.Measure(label.text, settings), box)) high = middle - 1;
        else low = middle;
      }
      settings.pixelSize = static_cast<float>(low);
    }
    font.Layout(label.text, settings, cache.layout);
    cache.font = &font;
    cache.generation = font.Generation();
    cache.text = label.text;
    cache.box = box;
    // The size asked for, not the shrunk one, so an unchanged label skips the search next time.
    cache.pixelSize = pixelSize;
    cache.align = label.align;
    cache.wrap = label.wrap;
    cache.shrinkToFit = label.shrinkToFit;
    cache.lineSpacing = label.lineSpacing;
  }

  // Colour, vertical alignment and look are applied on every paint and are no part of the cache
  // check, so pressing a button does not lay its text out again.
  painter.Glyphs(cache.layout, node.rect, label.verticalAlign,
                 {label.color.x, label.color.y, label.color.z, label.opacity}, node.look);
}

}  // namespace engine
