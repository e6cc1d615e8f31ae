#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/PointerScript.h"
#include "engine/render/CameraView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "tests/support/RenderScenes.h"

namespace {

using engine::Image;
using engine::Vector2;
using engine::Vector3;

// The overlay and world text drawn by the real renderer into a real GL picture: a window
// of a given shape, its scene's screen set to the drawable as the game does.
struct OverlayStage {
  // The renderer is attached to the scene with a reference to this window, so the window has to
  // outlive the scene.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Scene> scene;
  // Stays null when no window could be opened. The tests assert on it before they touch the scene,
  // which is null then too.
  engine::Renderer* renderer = nullptr;
  engine::Overlay* overlay = nullptr;

  OverlayStage(int width, int height, engine::RenderQuality quality = engine::RenderQuality::High) {
    std::string error;
    window = testing_support::OpenOffscreenWindow(width, height, false, &error);
    if (!window) {
      ADD_FAILURE() << error;
      return;
    }
    scene = std::make_unique<engine::Scene>();
    scene->screen() = {window->DrawableWidth(), window->DrawableHeight()};
    engine::Renderer::Settings settings;
    settings.quality = quality;
    renderer = &engine::Renderer::Attach(*scene, *window, settings);
    overlay = &engine::Overlay::Of(*scene);
  }
  ~OverlayStage() { scene.reset(); }

  // The build scope lasts until the return, so the rectangle is fully set before it closes.
  // Components that a caller adds to the returned object come after that scope.
  engine::GameObject& Element(const std::string& name, engine::GameObject& parent, Vector2 anchorMin,
                              Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
    auto build = scene->Build();
    engine::GameObject& object = scene->CreateObject(name, &parent.transform());
    auto& rect = object.AddComponent<engine::UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.position = position;
    rect.size = size;
    return object;
  }
  // The draw list is built after the frame, so it shows changes made since the last picture.
  // Pixels are read after the error check, which uses EXPECT because this function returns a value
  // and cannot use ASSERT.
  Image Draw() {
    scene->Frame(1.0f / 60.0f);
    renderer->Draw(testing_support::LookAt(Vector3(0.0f, 1.0f, -5.0f), Vector3(0.0f, 1.0f, 0.0f)),
                   &overlay->BuildDrawList());
    EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
    return renderer->ReadPixels();
  }
};

// Image::At counts rows from the top; the overlay's pixels count from the bottom.
Image::Pixel AtOverlay(const Image& image, Vector2 p) {
  // With a height of 320, an overlay y of 10.7 is cut to 10 and gives row 320 - 1 - 10 = 309.
  return image.At(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
}

// Each channel has to lie within the tolerance on its own. Under EXPECT_FALSE a larger tolerance
// is the stricter test, as it also rejects colours that are only roughly the named one.
bool NearColor(Image::Pixel p, int r, int g, int b, int tolerance = 6) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// A rounded button anchored to the bottom centre: drawn where the overlay lays it out, with
// its corners cut round, and clicked by a tap on it, in a portrait and a landscape window.
TEST(OverlayDraw, AButtonDrawsWhereItIsHitInPortraitAndLandscape) {
  for (const Vector2 shape : {Vector2(180.0f, 320.0f), Vector2(320.0f, 180.0f)}) {
    SCOPED_TRACE(shape.x);
    OverlayStage stage(static_cast<int>(shape.x), static_cast<int>(shape.y));
    ASSERT_TRUE(stage.renderer);
    engine::GameObject* root;
    {
      auto build = stage.scene->Build();
      root = &stage.scene->CreateObject("Screen");
      root->AddComponent<engine::UiScreen>();
    }
    // These are units of the UiScreen's reference size, not window pixels: 600 wide would not fit
    // either window, and a bottom edge at 200 would lie above the top of the landscape one. Anchor
    // and pivot are both the bottom middle, so x = 0 centres the button in any shape.
    engine::GameObject& object = stage.Element("Start", *root, Vector2(0.5f, 0.0f), Vector2(0.5f, 0.0f),
                                               Vector2(0.5f, 0.0f), Vector2(0.0f, 200.0f), Vector2(600.0f, 240.0f));
    auto& panel = object.AddComponent<engine::UiPanel>();
    panel.color = Vector3(0.0f, 1.0f, 0.0f);
    // Half of the height of 240, so each end of the button is a half circle.
    panel.cornerRadius = 120.0f;
    auto& button = object.AddComponent<engine::UiButton>();
    int clicks = 0;
    button.onClick.Add([&clicks] { ++clicks; });

    const Image image = stage.Draw();
    const auto rect = stage.overlay->RectOf(object);
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->Center().x, shape.x * 0.5f, 1.0f) << "centred in either shape";
    EXPECT_TRUE(NearColor(AtOverlay(image, rect->Center()), 0, 255, 0));
    EXPECT_TRUE(NearColor(AtOverlay(image, rect->min + Vector2(rect->Size().x * 0.5f, 1.0f)), 0, 255, 0))
        << "the bottom edge's middle is inside";
    // One pixel in from the corner is inside the rectangle but outside the rounding. With a
    // tolerance of 60, a green that is only slightly faded still counts as drawn and fails.
    EXPECT_FALSE(NearColor(AtOverlay(image, rect->min + Vector2(1.0f, 1.0f)), 0, 255, 0, 60))
        << "the corner is cut round";
    EXPECT_FALSE(NearColor(AtOverlay(image, rect->max + Vector2(3.0f, 3.0f)), 0, 255, 0, 60));

    engine::Input& input = engine::Input::Of(*stage.scene);
    input.Play(engine::PointerScript().Tap(0.0f, rect->Center()));
    // The tap needs frames to play out in, and the exact count of 1 also shows that the later
    // frames do not click again.
    for (int i = 0; i < 4; ++i) stage.scene->Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
  }
}

// The scene is drawn at the quality's render scale and stretched over the window; the
// screens are drawn after it at the window's own resolution, so a panel's edge stays one
// pixel sharp over a scaled scene (stretched, it would smear over a pixel or two).
TEST(OverlayDraw, TheScreensStaySharpOverAScaledScene) {
  struct Case {
    engine::RenderQuality quality;
    float scale;
  };
  for (const Case k : {Case{engine::RenderQuality::High, 1.0f}, Case{engine::RenderQuality::Low, 0.75f}}) {
    SCOPED_TRACE(std::string(engine::NameOf(k.quality)));
    OverlayStage stage(240, 320, k.quality);
    ASSERT_TRUE(stage.renderer);
    engine::GameObject* root;
    {
      auto build = stage.scene->Build();
      root = &stage.scene->CreateObject("Screen");
      root->AddComponent<engine::UiScreen>().referenceSize = Vector2(240.0f, 320.0f);
    }
    engine::GameObject& object = stage.Element("Bar", *root, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f),
                                               Vector2(0.0f), Vector2(100.0f, 60.0f));
    object.AddComponent<engine::UiPanel>().color = Vector3(0.0f, 0.0f, 0.0f);
    const Image image = stage.Draw();
    EXPECT_EQ(image.width, 240);
    EXPECT_EQ(image.height, 320);
    EXPECT_EQ(stage.renderer->Stats().sceneWidth, static_cast<int>(240 * k.scale + 0.5f));
    EXPECT_EQ(stage.renderer->Stats().sceneHeight, static_cast<int>(320 * k.scale + 0.5f));
    // Across the panel's left edge, along its middle row: sky, then black; what is neither
    // is the edge's smear.
    const int row = image.height / 2;
    const Image::Pixel sky = image.At(20, row);
    ASSERT_GT(sky.r + sky.g + sky.b, 150) << "the scene's sky behind the panel";
    int smeared = 0;
    for (int x = 20; x < 120; ++x) {
      const Image::Pixel p = image.At(x, row);
      if (!NearColor(p, 0, 0, 0, 8) && !NearColor(p, sky.r, sky.g, sky.b, 8)) ++smeared;
    }
    EXPECT_EQ(smeared, 0);
  }
}

// A label never draws outside its rectangle, however long its text: glyph pixels land
// inside it and nothing outside changes.
TEST(OverlayDraw, ALabelDrawsInsideItsRectOnly) {
  OverlayStage stage(320, 320);
  ASSERT_TRUE(stage.renderer);
  engine::GameObject* root;
  {
    auto build = stage.scene->Build();
    root = &stage.scene->CreateObject("Screen");
    // The reference equals the window, so one unit is one pixel: the centred label of 120 by 40
    // covers x from 100 to 220 and y from 140 to 180.
    root->AddComponent<engine::UiScreen>().referenceSize = Vector2(320.0f, 320.0f);
  }
  // Taken before the label exists, so whatever differs later comes from the label and the
  // background colour does not matter.
  const Image before = stage.Draw();
  engine::GameObject& object = stage.Element("Label", *root, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f),
                                             Vector2(0.0f), Vector2(120.0f, 40.0f));
  auto& label = object.AddComponent<engine::UiLabel>();
  label.text = "A very long line of text that cannot fit";
  label.fontSize = 36.0f;
  // With wrapping and shrinking both off the text has to overflow: 40 characters in 120 pixels
  // would leave 3 pixels each at a font size of 36.
  label.wrap = false;
  label.shrinkToFit = false;
  label.color = Vector3(1.0f, 0.0f, 1.0f);
  const Image after = stage.Draw();
  const auto rect = stage.overlay->RectOf(object);
  ASSERT_TRUE(rect);
  int inside = 0, outside = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const Image::Pixel a = after.At(x, y), b = before.At(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      // Tests the pixel's centre, so that none lies exactly on the rectangle's edge. Row 0 of 320
      // becomes y = 319.5.
      const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(after.height - 1 - y) + 0.5f);
      (rect->Contains(p) ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 200) << "the glyphs are drawn";
  EXPECT_EQ(outside, 0);
}

// Text in the world reads where its object stands, and a label pinned to face the camera
// still reads from the side, where a fixed one is seen edge on.
TEST(OverlayDraw, WorldTextStandsAtItsObjectAndCanFaceTheCamera) {
  OverlayStage stage(240, 240);
  ASSERT_TRUE(stage.renderer);
  engine::WorldText* fixed;
  engine::WorldText* facing;
  {
    auto build = stage.scene->Build();
    fixed = &stage.scene->CreateObject("Sign").AddComponent<engine::WorldText>();
    fixed->text = "GO";
    fixed->size = 1.0f;
    fixed->color = Vector3(1.0f, 1.0f, 0.0f);
    fixed->transform().SetPosition(Vector3(-1.5f, 1.0f, 0.0f));
    facing = &stage.scene->CreateObject("Tag").AddComponent<engine::WorldText>();
    facing->text = "GO";
    facing->size = 1.0f;
    facing->color = Vector3(0.0f, 1.0f, 1.0f);
    facing->faceCamera = true;
    facing->transform().SetPosition(Vector3(1.5f, 1.0f, 0.0f));
  }
  // Counts the pixels near a colour in a square of up to 60 by 60 around the point's place in the
  // picture, clipped to the picture's borders. The projected y is used as a row without a flip,
  // unlike overlay positions. The wide tolerance of 40 lets in the blended edges of glyphs.
  const auto coverage = [](const Image& image, const engine::CameraView& view, const Vector3& at, int r, int g,
                           int b) {
    const engine::Vector2 c = testing_support::ProjectToPixel(view, at, image.width, image.height);
    int count = 0;
    for (int y = std::max(0, static_cast<int>(c.y) - 30); y < std::min(image.height, static_cast<int>(c.y) + 30); ++y) {
      for (int x = std::max(0, static_cast<int>(c.x) - 30); x < std::min(image.width, static_cast<int>(c.x) + 30); ++x) {
        count += NearColor(image.At(x, y), r, g, b, 40) ? 1 : 0;
      }
    }
    return count;
  };
  const engine::CameraView front = testing_support::LookAt(Vector3(0.0f, 1.0f, -6.0f), Vector3(0.0f, 1.0f, 0.0f));
  stage.scene->Frame(1.0f / 60.0f);
  stage.renderer->Draw(front);
  const Image seen = stage.renderer->ReadPixels();
  EXPECT_GT(coverage(seen, front, fixed->transform().Position(), 255, 255, 0), 40);
  EXPECT_GT(coverage(seen, front, facing->transform().Position(), 0, 255, 255), 40);

  // From the side: the camera on +x looking along -x, in the fixed sign's own plane.
  fixed->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
  // Raised by 1.6 above the fixed sign, as both now stand at x = 0 and z = 0.
  facing->transform().SetPosition(Vector3(0.0f, 2.6f, 0.0f));
  const engine::CameraView side = testing_support::LookAt(Vector3(6.0f, 1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
  stage.scene->Frame(1.0f / 60.0f);
  stage.renderer->Draw(side);
  const Image sideways = stage.renderer->ReadPixels();
  EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
  EXPECT_LT(coverage(sideways, side, fixed->transform().Position(), 255, 255, 0), 5) << "seen edge on";
  EXPECT_GT(coverage(sideways, side, facing->transform().Position(), 0, 255, 255), 40) << "turned to the camera";
}

}  // namespace
