/*
 * Lays out the default content's screens in windows of many sizes and measures the result, without
 * running a frame. Each test takes the scene CheckedContent has built, sets a window with
 * ScreenSize and makes one screen active at a time. It then asks the scene's Overlay for rects,
 * for the button at a point and for the quads it would draw. Window and active screen have to be
 * set before anything is measured. Label texts and slider values changed on the way are put back,
 * because the same scene serves all the windows and screens of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiLandscapeRect.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/Utf8.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"

using engine::GameObject;
using engine::PixelRect;
using engine::UiQuad;
using engine::UiTexture;
using testing_support::CheckedContent;
using testing_support::ContentTexts;

namespace {

// Finds an object by a path from a root, such as "Start Screen/Start Button": the part before the
// first slash picks the root and the rest is looked up beneath it. A path with no slash names the
// root itself, since find gives npos and substr then takes the whole string. If a root of that
// name lacks the child, the search goes on to the next root, and null comes back when none has it.
GameObject* Find(engine::Scene& scene, const std::string& path) {
  const std::string root = path.substr(0, path.find('/'));
  for (engine::Transform* t : scene.Roots()) {
    if (t->gameObject().Name() != root) continue;
    if (root.size() == path.size()) return &t->gameObject();
    if (engine::Transform* child = t->Find(path.substr(root.size() + 1))) return &child->gameObject();
  }
  return nullptr;
}

// The slack lets an element flush with the edge pass when rounding puts it slightly over: a right
// edge at 540.005 counts as inside a window 540 wide, one at 540.02 does not.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.min.x >= outer.min.x - 0.01f && inner.min.y >= outer.min.y - 0.01f &&
         inner.max.x <= outer.max.x + 0.01f && inner.max.y <= outer.max.y + 0.01f;
}

// Counts the code points above the space, those expected to draw a glyph, so "X 0" gives 2. Next
// moves i past the character it reads, which is why the loop has no step of its own.
size_t VisibleCharacters(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) count += engine::utf8::Next(text, i) > U' ' ? 1 : 0;
  return count;
}

// Rects that only share an edge do not count; they have to cross by more than 0.01 on both axes.
// For spans of 0 to 100 and 100 to 150, the test 100 < 99.99 fails, so they are apart.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.min.x < b.max.x - 0.01f && b.min.x < a.max.x - 0.01f && a.min.y < b.max.y - 0.01f &&
         b.min.y < a.max.y - 0.01f;
}

// Fractions are cut off, so a failure message can show two rects that seem just to touch when they
// overlap by less than a pixel.
std::string Text(const PixelRect& r) {
  return "[" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " to " +
         std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + "]";
}

// The objects that carry a screen, at the scene's root.
std::vector<GameObject*> Screens(engine::Scene& scene) {
  std::vector<GameObject*> screens;
  for (engine::Transform* root : scene.Roots()) {
    if (root->gameObject().GetComponent<engine::UiScreen>()) screens.push_back(&root->gameObject());
  }
  return screens;
}

struct Shape {
  int width;
  int height;
};

}  // namespace

// Each screen of the default content, in windows of both shapes: every element inside the
// window, every label whole (no glyph cut at its rect), every button hit at its middle.
TEST(DefaultScreens, LayOutWholeInPortraitAndLandscapeWindows) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene& scene = *checked.scene;
  GameObject* start = Find(scene, "Start Screen");
  GameObject* over = Find(scene, "Game Over Screen");
  GameObject* pause = Find(scene, "Pause Screen");
  GameObject* settings = Find(scene, "Settings Screen");
  ASSERT_TRUE(start && over && pause && settings);
  EXPECT_TRUE(start->GetComponent<engine::UiScreen>()->IsShown());
  EXPECT_FALSE(over->GetComponent<engine::UiScreen>()->IsShown());
  for (const char* path : {"Start Screen/Start Button", "Game Over Screen/Card/Restart Button"}) {
    EXPECT_TRUE(Find(scene, path) && Find(scene, path)->GetComponent<engine::UiButton>()) << path;
  }
  for (const char* path : {"Game Over Screen/Card/Saved/Count", "Game Over Screen/Card/Lost/Count"}) {
    GameObject* counter = Find(scene, path);
    ASSERT_TRUE(counter && counter->GetComponent<engine::UiLabel>()) << path;
    // No frame has run, so this is the text the counters have straight after the build.
    EXPECT_EQ(counter->GetComponent<engine::UiLabel>()->text, "X 0");
  }

  engine::Overlay& overlay = engine::Overlay::Of(scene);
  for (const Shape shape : {Shape{540, 960}, Shape{1080, 1920}, Shape{1920, 1080}, Shape{960, 540}}) {
    testing_support::ScreenSize size(scene, shape.width, shape.height);
    const PixelRect window{{0, 0}, {float(shape.width), float(shape.height)}};
    for (GameObject* shown : {start, over, pause, settings}) {
      SCOPED_TRACE(shown->Name() + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
      // The other three are switched off so that their labels add no glyphs to the count below and
      // their buttons cannot take the hit.
      for (GameObject* screen : {start, over, pause, settings}) screen->SetActive(screen == shown);
      size_t characters = 0;
      // An ASSERT in this lambda leaves only the current call, so an element without a rect does
      // not stop the others from being measured.
      shown->transform().ForEachDescendant([&](engine::Transform& t) {
        GameObject& object = t.gameObject();
        const std::optional<PixelRect> rect = overlay.RectOf(object);
        ASSERT_TRUE(rect) << object.Name();
        EXPECT_TRUE(Inside(*rect, window)) << object.Name();
        if (auto* label = object.GetComponent<engine::UiLabel>()) characters += VisibleCharacters(label->text);
        if (auto* button = object.GetComponent<engine::UiButton>()) {
          EXPECT_EQ(overlay.ButtonAt(rect->Center()), button) << object.Name();
        }
      });
      // One font quad is expected for each visible character, so a glyph left out altogether shows
      // up here even when every quad that was drawn is whole.
      size_t glyphs = 0;
      for (const UiQuad& q : overlay.BuildDrawList().quads) {
        if (q.texture != UiTexture::FontAtlas) continue;
        ++glyphs;
        // Uncut: the quad shows all of its glyph's texels, one a pixel.
        EXPECT_FLOAT_EQ(q.rect.Size().x, q.uvMax.x - q.uvMin.x);
        // The subtraction is turned round because v runs against the screen's y: uvMin.y is the
        // larger of the two.
        EXPECT_FLOAT_EQ(q.rect.Size().y, q.uvMin.y - q.uvMax.y);
      }
      EXPECT_EQ(glyphs, characters);
    }
  }
}

// Every button of every default screen, in windows from a desktop's to a small phone's, of
// both shapes and on a dense screen: at least 48 units (CSS pixels) on its short side, on
// the screen, hit at its middle, and its text clear of its rim: by a tenth of its short
// side, and words by half the radius of its rounded ends too.
TEST(DefaultScreens, EveryButtonIsBigEnoughForAFingerAndItsTextClearOfItsEdges) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene& scene = *checked.scene;
  // Taken from the scene rather than listed by name, so a screen added to the content is measured
  // too.
  const std::vector<GameObject*> screens = Screens(scene);
  ASSERT_GE(screens.size(), 4u) << "start, run, pause, game over";
  engine::Overlay& overlay = engine::Overlay::Of(scene);
  struct Window {
    int width, height;
    float density;
  };
  // Counts a button once per window, so three buttons over the seven windows make 21. The check at
  // the end keeps the test from passing because it met hardly any.
  int buttons = 0;
  // Sizes are in pixels and density is pixels per unit: the last window is 390 × 844 units, and
  // there the minimum of 48 units comes to 96 pixels.
  for (const Window w : {Window{1280, 720, 1}, Window{854, 480, 1}, Window{640, 360, 1}, Window{360, 640, 1},
                         Window{360, 800, 1}, Window{540, 960, 1}, Window{780, 1688, 2}}) {
    testing_support::ScreenSize size(scene, w.width, w.height, w.density);
    const PixelRect window{{0, 0}, {float(w.width), float(w.height)}};
    for (GameObject* shown : screens) {
      SCOPED_TRACE(shown->Name() + " at " + std::to_string(w.width) + "x" + std::to_string(w.height));
      for (GameObject* other : screens) other->SetActive(other == shown);
      shown->transform().ForEachDescendant([&](engine::Transform& t) {
        auto* button = t.gameObject().GetComponent<engine::UiButton>();
        const std::optional<PixelRect> rect = overlay.RectOf(t.gameObject());
        if (!button || !rect) return;
        ++buttons;
        const std::string name = t.gameObject().Name();
        const float shortSide = std::min(rect->Size().x, rect->Size().y);
        EXPECT_GE(shortSide, 48.0f * w.density - 0.01f) << name;
        EXPECT_TRUE(Inside(*rect, window)) << name;
        EXPECT_EQ(overlay.ButtonAt(rect->Center()), button) << name;
        // Its text, as drawn: the glyphs that go when its labels (on it and below it) are
        // blanked.
        std::vector<std::pair<engine::UiLabel*, std::string>> labels;
        size_t characters = 0;
        t.ForEachDescendant([&](engine::Transform& d) {
          // The text is copied beside its label because the labels are about to be emptied. The
          // count, summed over all of them, then tells words (three or more visible characters)
          // from an icon.
          if (auto* label = d.gameObject().GetComponent<engine::UiLabel>(); label && !label->text.empty()) {
            labels.emplace_back(label, label->text);
            characters += VisibleCharacters(label->text);
          }
        });
        // Words, not an icon: clear of the rounded ends too, by half their radius.
        const auto* panel = t.gameObject().GetComponent<engine::UiPanel>();
        const auto* turned = t.gameObject().GetComponent<engine::UiLandscapeRect>();
        // The authored size has to be the one in force for this window's shape, or the scale
        // worked out from it would be wrong.
        const bool landscape = shown->GetComponent<engine::UiScreen>()->LandscapeIn({float(w.width), float(w.height)});
        const engine::Vector2 authored =
            landscape && turned ? turned->size : t.gameObject().GetComponent<engine::UiRect>()->size;
        // Brings the panel's corner radius from authored units to pixels. A 200 × 60 button drawn
        // 120 high has 2 pixels a unit, so a radius of 30 becomes 60. The cap of half the short
        // side is also 60, and half of that keeps words 30 pixels clear of each end.
        const float pixelsPerUnit = shortSide / std::min(authored.x, authored.y);
        const float ends = characters >= 3 && panel ? 0.5f * std::min(panel->cornerRadius * pixelsPerUnit, 0.5f * shortSide) : 0.0f;
        // A button without text has had its size and hit checks by now and has no glyphs to
        // measure.
        if (labels.empty()) return;
        const auto Glyphs = [&] {
          std::vector<PixelRect> out;
          for (const UiQuad& q : overlay.BuildDrawList().quads) {
            if (q.texture == UiTexture::FontAtlas) out.push_back(q.rect);
          }
          return out;
        };
        const std::vector<PixelRect> all = Glyphs();
        // Drawing again with the labels blank leaves the glyphs that are not this button's. The
        // texts go back straight after; otherwise the next window would find empty labels and skip
        // the check.
        for (auto& [label, text] : labels) label->text.clear();
        const std::vector<PixelRect> others = Glyphs();
        for (auto& [label, text] : labels) label->text = text;
        const float clear = 0.1f * shortSide;
        // The rounded ends widen the margin at the left and right only. For the button 120 high
        // above, that is 30 pixels at the sides and 12 at top and bottom.
        const PixelRect inner{rect->min + engine::Vector2(std::max(clear, ends), clear),
                              rect->max - engine::Vector2(std::max(clear, ends), clear)};
        for (const PixelRect& glyph : all) {
          // A glyph still at exactly the same rect after the blanking belongs to something else on
          // the screen.
          if (std::find(others.begin(), others.end(), glyph) != others.end()) continue;
          EXPECT_TRUE(Inside(glyph, inner)) << name << ": a glyph too near its edge";
        }
      });
    }
  }
  EXPECT_GT(buttons, 20);
}

// The settings screen and the pause menu, in phones' windows of both shapes: no control (a
// button or a slider, with all that is drawn on it, a slider's knob at either end too)
// over a word that is not its own (a caption, a value, a heading), and nothing off the
// screen.
TEST(DefaultScreens, TheSettingsAndPauseMenusKeepTheirControlsClearOfTheirWords) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene& scene = *checked.scene;
  const std::vector<GameObject*> screens = Screens(scene);
  GameObject* pause = Find(scene, "Pause Screen");
  GameObject* settings = Find(scene, "Settings Screen");
  ASSERT_TRUE(pause && settings);
  engine::Overlay& overlay = engine::Overlay::Of(scene);
  for (const Shape shape : {Shape{540, 960}, Shape{360, 800}, Shape{1280, 720}, Shape{854, 480}}) {
    testing_support::ScreenSize size(scene, shape.width, shape.height);
    const PixelRect window{{0, 0}, {float(shape.width), float(shape.height)}};
    for (GameObject* shown : {pause, settings}) {
      SCOPED_TRACE(shown->Name() + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
      for (GameObject* other : screens) other->SetActive(other == shown);
      std::vector<engine::UiSlider*> sliders;
      shown->transform().ForEachDescendant([&](engine::Transform& t) {
        if (auto* slider = t.gameObject().GetComponent<engine::UiSlider>()) sliders.push_back(slider);
      });
      std::vector<float> stored;
      for (engine::UiSlider* slider : sliders) stored.push_back(slider->value);
      for (const float value : {-1.0f, 0.0f, 1.0f}) {  // as stored, then at either end
        // A negative value is a marker for each slider's own stored value, so every window is
        // measured three times. The sliders move together, which tries all of them at the same end
        // at once.
        for (size_t i = 0; i < sliders.size(); ++i) sliders[i]->SetValue(value < 0.0f ? stored[i] : value);
        // Each control as drawn (itself and everything under it) and each word of the screen's own.
        std::vector<std::pair<std::string, PixelRect>> controls, words;
        // Walks the tree by handing itself on as `self`, since a lambda has no name to call itself
        // by. `inControl` stays true for everything below a button, so a button's own labels are
        // not taken for words and a button within it is not listed apart. An inactive object is
        // left out with all its children.
        const auto Walk = [&](auto& self, engine::Transform& t, bool inControl) -> void {
          GameObject& object = t.gameObject();
          if (!object.ActiveSelf()) return;
          const std::optional<PixelRect> rect = overlay.RectOf(object);
          ASSERT_TRUE(rect) << object.Name();
          EXPECT_TRUE(Inside(*rect, window)) << object.Name() << " " << Text(*rect);
          const bool control = object.GetComponent<engine::UiButton>() != nullptr;
          if (control && !inControl) {
            // Grows from the control's own rect to take in each part below it: a rect from 100 to
            // 200 with a part from 190 to 212 becomes 100 to 212. Empty parts are skipped, as they
            // would stretch the box to a place where nothing is drawn.
            PixelRect drawn = *rect;
            t.ForEachDescendant([&](engine::Transform& d) {
              if (const std::optional<PixelRect> part = overlay.RectOf(d.gameObject()); part && !part->Empty()) {
                drawn = {glm::min(drawn.min, part->min), glm::max(drawn.max, part->max)};
              }
            });
            controls.emplace_back(object.Name(), drawn);
          }
          const auto* label = object.GetComponent<engine::UiLabel>();
          // A word is measured by its label's whole rect, not by its glyphs, so a control may not
          // reach into the blank part of a caption's rect either.
          if (label && !label->text.empty() && !inControl && !control) words.emplace_back(object.Name(), *rect);
          for (engine::Transform* child : t.Children()) self(self, *child, inControl || control);
        };
        Walk(Walk, shown->transform(), false);
        // If either list were empty, the loops below would compare nothing and pass.
        ASSERT_FALSE(controls.empty());
        ASSERT_FALSE(words.empty());
        for (const auto& [control, drawn] : controls) {
          for (const auto& [word, rect] : words) {
            EXPECT_FALSE(Overlap(drawn, rect)) << control << " " << Text(drawn) << " lies over " << word << " "
                                               << Text(rect) << (value < 0.0f ? "" : value == 0.0f ? " (sliders at 0)"
                                                                                                   : " (sliders at 1)");
          }
        }
      }
      // The next window reads its stored values from these sliders, so without this it would take
      // 1, the last value tried, for the content's own.
      for (size_t i = 0; i < sliders.size(); ++i) sliders[i]->SetValue(stored[i]);
    }
  }
}
