/*
 * Lays out the default content's start and game over screens one at a time in four window sizes
 * and checks what the overlay makes of them: where elements lie, which button is found at a point,
 * and which quads are drawn. Labels are judged by counting, with one font quad expected for each
 * visible character of the shown screen. Both screens live in one scene that is loaded once, so
 * the test switches one on and the other off before it measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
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

// Only the first name of the path is matched against the scene's roots; the rest goes to that
// root's own Find. Without a slash the whole path is the root's name. A root of the right name
// that lacks the child does not end the search, and null means that no root matched in full.
GameObject* Find(engine::Scene& scene, const std::string& path) {
  const std::string root = path.substr(0, path.find('/'));
  for (engine::Transform* t : scene.Roots()) {
    if (t->gameObject().Name() != root) continue;
    if (root.size() == path.size()) return &t->gameObject();
    if (engine::Transform* child = t->Find(path.substr(root.size() + 1))) return &child->gameObject();
  }
  return nullptr;
}

// The hundredth of a pixel allows for rounding in the layout: in a window 540 wide, a right edge
// at 540.005 passes and one at 540.02 fails.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.min.x >= outer.min.x - 0.01f && inner.min.y >= outer.min.y - 0.01f &&
         inner.max.x <= outer.max.x + 0.01f && inner.max.y <= outer.max.y + 0.01f;
}

// Next moves `i` on, which is why the loop has no step of its own. Spaces and control characters
// are left out because they are expected to draw no quad: "X 0" counts as 2.
size_t VisibleCharacters(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) count += engine::utf8::Next(text, i) > U' ' ? 1 : 0;
  return count;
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
  ASSERT_TRUE(start && over);
  EXPECT_TRUE(start->GetComponent<engine::UiScreen>()->IsShown());
  EXPECT_FALSE(over->GetComponent<engine::UiScreen>()->IsShown());
  for (const char* path : {"Start Screen/Start Button", "Game Over Screen/Card/Restart Button"}) {
    EXPECT_TRUE(Find(scene, path) && Find(scene, path)->GetComponent<engine::UiButton>()) << path;
  }
  for (const char* path : {"Game Over Screen/Card/Saved/Count", "Game Over Screen/Card/Lost/Count"}) {
    GameObject* counter = Find(scene, path);
    ASSERT_TRUE(counter && counter->GetComponent<engine::UiLabel>()) << path;
    EXPECT_EQ(counter->GetComponent<engine::UiLabel>()->text, "X 0");
  }

  engine::Overlay& overlay = engine::Overlay::Of(scene);
  for (const Shape shape : {Shape{540, 960}, Shape{1080, 1920}, Shape{1920, 1080}, Shape{960, 540}}) {
    testing_support::ScreenSize size(scene, shape.width, shape.height);
    const PixelRect window{{0, 0}, {float(shape.width), float(shape.height)}};
    for (GameObject* shown : {start, over}) {
      SCOPED_TRACE(shown->Name() + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height));
      start->SetActive(shown == start);
      over->SetActive(shown == over);
      size_t characters = 0;
      shown->transform().ForEachDescendant([&](engine::Transform& t) {
        GameObject& object = t.gameObject();
        const std::optional<PixelRect> rect = overlay.RectOf(object);
        // Inside the lambda a failed ASSERT returns from this one element only, which keeps the
        // lines below from dereferencing an empty rect.
        ASSERT_TRUE(rect) << object.Name();
        EXPECT_TRUE(Inside(*rect, window)) << object.Name();
        if (auto* label = object.GetComponent<engine::UiLabel>()) characters += VisibleCharacters(label->text);
        if (auto* button = object.GetComponent<engine::UiButton>()) {
          EXPECT_EQ(overlay.ButtonAt(rect->Center()), button) << object.Name();
        }
      });
      size_t glyphs = 0;
      for (const UiQuad& q : overlay.BuildDrawList().quads) {
        if (q.texture != UiTexture::FontAtlas) continue;
        ++glyphs;
        // Uncut: the quad shows all of its glyph's texels, one a pixel.
        EXPECT_FLOAT_EQ(q.rect.Size().x, q.uvMax.x - q.uvMin.x);
        // The v coordinate runs against the rect's y, so the maximum is subtracted from the
        // minimum to get a positive height.
        EXPECT_FLOAT_EQ(q.rect.Size().y, q.uvMin.y - q.uvMax.y);
      }
      EXPECT_EQ(glyphs, characters);
    }
  }
}
