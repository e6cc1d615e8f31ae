#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/PointerScript.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiLandscapeRect.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "tests/support/ScreenSize.h"

namespace testing_support {

// A scene with an overlay on a screen of a given size, screens built in a few lines, and
// the pointer driven through the scene's input by scripts.
class OverlayFixture {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  OverlayFixture(int width, int height) : screen(*scene, width, height) {}

  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  ScreenSize screen;
  engine::Overlay& overlay = engine::Overlay::Of(*scene);
  engine::Input& input = engine::Input::Of(*scene);

  engine::UiScreen& Screen(const std::string& name, int order = 0) {
    engine::GameObject& object = scene->CreateObject(name);
    auto& ui = object.AddComponent<engine::UiScreen>();
    ui.order = order;
    return ui;
  }

  // An element at a point anchor: `centre` is the anchor (fractions of the parent) and the
  // element is `size` reference units around it.
  engine::GameObject& Element(const std::string& name, engine::GameObject& parent,
                              engine::Vector2 anchor, engine::Vector2 size) {
    engine::GameObject& object = scene->CreateObject(name, &parent.transform());
    auto& rect = object.AddComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.size = size;
    return object;
  }

  // A button with a panel and a counter of its clicks.
  struct Button {
    engine::GameObject* object;
    engine::UiButton* button;
    engine::UiPanel* panel;
    std::shared_ptr<int> clicks = std::make_shared<int>(0);
  };
  Button MakeButton(const std::string& name, engine::GameObject& parent, engine::Vector2 anchor,
                    engine::Vector2 size) {
    Button b;
    b.object = &Element(name, parent, anchor, size);
    b.panel = &b.object->AddComponent<engine::UiPanel>();
    b.button = &b.object->AddComponent<engine::UiButton>();
    b.button->onClick.Add([clicks = b.clicks] { ++*clicks; });
    return b;
  }

  // Plays a script and runs the frames that cover it, plus one.
  void Play(engine::PointerScript script) {
    const float duration = script.Duration();
    input.Play(std::move(script));
    Frames(static_cast<int>(duration / kFrame) + 2);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(kFrame);
  }
  void Tap(engine::Vector2 at) { Play(engine::PointerScript().Tap(0.0f, at)); }
};

}  // namespace testing_support
