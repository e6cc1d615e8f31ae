#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPainter.h"

namespace engine {

class GameObject;
class Input;
class Scene;
class UiButton;
class UiLabel;
class UiPanel;
class UiScreen;

// The scene's overlay: the screens that are shown (UiScreen), their buttons' presses and
// clicks, and their drawing as a UiDrawList. Headless runs use it the same way (bots click
// buttons through the input), only nothing draws the list.
//
// Each frame's step (BeginFrame, right after the input's) takes the pointer, laying the
// screens out for the scene's screen when the pointer is pressed, released or holding a
// button: a press arms the topmost button under it, a release over the same button
// clicks it. Listeners run there, after the overlay is done
// with the frame's pointer, so they may hide screens, destroy buttons or reload the scene.
//
// A button is at least kMinButtonUnits screen units (CSS pixels in a browser) on its short
// side in any window: where the screen's scale would make it smaller, it and everything on
// it are laid out larger about its middle, kept on the screen.
//
// Draw order: screens by order (then the one shown later), each one's tree parents before
// children and siblings in order, on one object its panel before its label. The pointer
// goes the other way: what is drawn on top takes it first.
class Overlay final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Overlay;
  static constexpr float kMinButtonUnits = 48.0f;
  explicit Overlay(Scene& scene);
  ~Overlay() override;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // The scene's overlay, added (with the scene's input before it) on first use.
  static Overlay& Of(Scene& scene);

  void BeginFrame(float dt) override;
  void OnSceneCleared() override;

  // Lays out every shown screen for the scene's screen now and returns its quads. The list
  // stays valid until the next call. Text is laid out here only (a headless run never
  // loads the font).
  const UiDrawList& BuildDrawList();

  // The button a press at `position` (pixels, y up) would arm: the one whose rectangle is
  // on top there, or whose child's panel or button is; null when nothing or a panel that
  // blocks the pointer is on top.
  UiButton* ButtonAt(Vector2 position);
  // The rectangle, in pixels, of an object on a shown screen, laid out now; none when the
  // object is not on a shown screen (or is inactive).
  std::optional<PixelRect> RectOf(const GameObject& object);

  // The text font, loaded from Font::kDefaultPath on first use; null (reported once in the
  // error log) when it cannot be loaded, and labels then draw nothing.
  Font* TextFont();
  // Uses another font from now on (a build that packs its own).
  void SetFont(std::unique_ptr<Font> font);

  // Every click of any button, after the button's own listeners (a button's tap sound).
  Event<UiButton&> clicked;

  // Shown screens, in the order they were shown.
  const std::vector<UiScreen*>& Screens() const { return _screens; }

 private:
  friend class UiScreen;

  // How a pressed button's subtree is drawn.
  using Look = UiLook;
  // One laid-out object of a shown screen, in draw order.
  struct Node {
    GameObject* object = nullptr;
    int parent = -1;    // the node of its parent object; -1 for a screen's root
    float scale = 1.0f;  // pixels per reference unit
    PixelRect rect;     // laid out, in pixels; what the pointer hits
    Look look;
    UiPanel* panel = nullptr;    // enabled ones only
    UiButton* button = nullptr;
    UiLabel* label = nullptr;
  };

  void AddScreen(UiScreen& screen);
  void RemoveScreen(UiScreen& screen);

  Vector2 ScreenPixels() const;
  void Layout();
  void Walk(GameObject& object, const PixelRect& parentRect, float scale, bool landscape, int parent, Look look);
  UiButton* HitButton(Vector2 position) const;
  void Disarm();
  void AddLabel(const Node& node, Font& font, UiPainter& painter);

  Scene& _scene;
  Input& _input;
  std::vector<UiScreen*> _screens;
  std::vector<UiScreen*> _drawOrder;  // scratch of Layout
  std::vector<Node> _nodes;
  PixelRect _whole;  // the screen, as Layout last laid it out
  Ref<UiButton> _armed;  // the button the pointer went down on
  UiDrawList _drawList;
  std::unique_ptr<Font> _font;
  bool _fontFailed = false;
};

}  // namespace engine
