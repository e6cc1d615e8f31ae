#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/PointerScript.h"
#include "tests/engine/ui/DrawListRaster.h"
#include "tests/engine/ui/OverlayFixture.h"

using engine::GameObject;
using engine::PixelRect;
using engine::PointerScript;
using engine::UiQuad;
using engine::UiTexture;
using engine::Vector2;
using testing_support::OverlayFixture;
using testing_support::TextRaster;

namespace {

struct WindowShape {
  const char* name;
  int width;
  int height;
  friend void PrintTo(const WindowShape& s, std::ostream* out) { *out << s.name; }
};
const WindowShape kShapes[] = {
    {"Portrait", 540, 960},     // the window's default
    {"PhonePortrait", 1080, 1920},
    {"Landscape", 1920, 1080},
    {"WideLandscape", 1280, 540},
};

class AtEveryShape : public ::testing::TestWithParam<WindowShape> {};

void ExpectRect(const PixelRect& actual, const PixelRect& expected) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

}  // namespace

// The reference layout fits the window whatever its shape: a button a quarter of the way
// up, centred, 600 × 200 reference units, is that big at the window's scale.
TEST_P(AtEveryShape, AButtonIsHitAndClickedWhereItIsLaidOut) {
  const WindowShape shape = GetParam();
  OverlayFixture f(shape.width, shape.height);
  auto& screen = f.Screen("Start Screen");
  auto play = f.MakeButton("Play", screen.gameObject(), {0.5f, 0.25f}, {600, 200});

  const float scale = std::min(shape.width / 1080.0f, shape.height / 1920.0f);
  const Vector2 centre{shape.width * 0.5f, shape.height * 0.25f};
  const Vector2 half = Vector2(300, 100) * scale;
  const PixelRect expected{centre - half, centre + half};
  ASSERT_TRUE(f.overlay.RectOf(*play.object));
  ExpectRect(*f.overlay.RectOf(*play.object), expected);

  struct Probe {
    const char* where;
    Vector2 at;
    bool hits;
  };
  const Probe probes[] = {
      {"centre", centre, true},
      {"just inside the left-bottom corner", expected.min + 0.5f, true},
      {"just inside the right-top corner", expected.max - 0.5f, true},
      {"just left", {expected.min.x - 0.5f, centre.y}, false},
      {"just right", {expected.max.x + 0.5f, centre.y}, false},
      {"just below", {centre.x, expected.min.y - 0.5f}, false},
      {"just above", {centre.x, expected.max.y + 0.5f}, false},
  };
  int clicks = 0;
  for (const Probe& p : probes) {
    EXPECT_EQ(f.overlay.ButtonAt(p.at) == play.button, p.hits) << p.where;
    f.Tap(p.at);
    clicks += p.hits ? 1 : 0;
    EXPECT_EQ(*play.clicks, clicks) << p.where;
  }
}

TEST_P(AtEveryShape, ALabelDrawsInsideItsRectOnly) {
  const WindowShape shape = GetParam();
  OverlayFixture f(shape.width, shape.height);
  auto& screen = f.Screen("Game Over");
  GameObject& counter = f.Element("Saved", screen.gameObject(), {0.5f, 0.5f}, {500, 160});
  auto& label = counter.AddComponent<engine::UiLabel>();
  label.text = "X 12";
  label.fontSize = 120;
  // A second label that cannot fit: too long to wrap into its box, and not shrunk.
  GameObject& banner = f.Element("Banner", screen.gameObject(), {0.5f, 0.8f}, {300, 90});
  auto& cut = banner.AddComponent<engine::UiLabel>();
  cut.text = "Everyone was saved, well done";
  cut.fontSize = 80;
  cut.wrap = false;
  cut.shrinkToFit = false;

  const engine::UiDrawList& list = f.overlay.BuildDrawList();
  ASSERT_NE(list.atlas, nullptr);
  EXPECT_EQ(list.screenSize, Vector2(shape.width, shape.height));
  const TextRaster raster = TextRaster::Of(list);
  for (GameObject* object : {&counter, &banner}) {
    SCOPED_TRACE(object->Name());
    const PixelRect rect = *f.overlay.RectOf(*object);
    EXPECT_GT(raster.Inside(rect), 0);
    // Only the other label's pixels lie outside this one's rect.
    const PixelRect other = *f.overlay.RectOf(object == &counter ? banner : counter);
    long outsideBoth = 0;
    for (int y = 0; y < raster.height; ++y) {
      for (int x = 0; x < raster.width; ++x) {
        const Vector2 c{x + 0.5f, y + 0.5f};
        if (!rect.Contains(c) && !other.Contains(c)) outsideBoth += raster.At(x, y);
      }
    }
    EXPECT_EQ(outsideBoth, 0);
  }
  // The counter fits (drawn whole and centred): its text is about as wide as it is tall
  // at its size, so its ink's middle is near the rect's middle.
  const PixelRect rect = *f.overlay.RectOf(counter);
  double sumX = 0, sumY = 0, total = 0;
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (!rect.Contains({x + 0.5f, y + 0.5f})) continue;
      sumX += double(raster.At(x, y)) * x;
      sumY += double(raster.At(x, y)) * y;
      total += raster.At(x, y);
    }
  }
  EXPECT_NEAR(sumX / total, rect.Center().x, rect.Size().x * 0.1);
  EXPECT_NEAR(sumY / total, rect.Center().y, rect.Size().y * 0.15);
}

INSTANTIATE_TEST_SUITE_P(Windows, AtEveryShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& i) { return i.param.name; });

// The cut keeps the glyphs' pixels where they are: inside the rect, a label that does not
// fit shows exactly what it would show if it were not cut.
TEST(OverlayLabel, TheCutShowsTheSamePixelsAsTheWholeText) {
  OverlayFixture f(1080, 1920);
  auto& screen = f.Screen("Screen");
  GameObject& box = f.Element("Box", screen.gameObject(), {0.5f, 0.5f}, {250, 70});
  auto& label = box.AddComponent<engine::UiLabel>();
  label.text = "Cut me off at both ends";
  label.fontSize = 90;
  label.wrap = false;
  label.shrinkToFit = false;
  const TextRaster cut = TextRaster::Of(f.overlay.BuildDrawList());
  const PixelRect rect = *f.overlay.RectOf(box);

  box.GetComponent<engine::UiRect>()->size = {4000, 70};  // wide enough for all of it
  const TextRaster whole = TextRaster::Of(f.overlay.BuildDrawList());
  long differing = 0, shown = 0;
  for (int y = 0; y < cut.height; ++y) {
    for (int x = 0; x < cut.width; ++x) {
      const Vector2 c{x + 0.5f, y + 0.5f};
      const int expected = rect.Contains(c) ? whole.At(x, y) : 0;
      differing += cut.At(x, y) != expected;
      shown += cut.At(x, y);
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(differing, 0);
}

TEST(OverlayLabel, TextTooBigIsWrappedAndShrunkUntilItFitsWhole) {
  OverlayFixture f(1080, 1920);
  auto& screen = f.Screen("Screen");
  GameObject& box = f.Element("Box", screen.gameObject(), {0.5f, 0.5f}, {400, 300});
  auto& label = box.AddComponent<engine::UiLabel>();
  label.text = "Tap anywhere to start running";
  label.fontSize = 120;
  const engine::UiDrawList& list = f.overlay.BuildDrawList();
  std::vector<const UiQuad*> glyphs;
  for (const UiQuad& q : list.quads) {
    if (q.texture == UiTexture::FontAtlas) glyphs.push_back(&q);
  }
  ASSERT_EQ(glyphs.size(), 25u);  // every letter, none cut away
  float lowest = 1e9f, highest = -1e9f, tallest = 0;
  for (const UiQuad* q : glyphs) {
    // Whole glyphs at a whole pixel size: a texel a pixel.
    EXPECT_FLOAT_EQ(q->rect.Size().x, q->uvMax.x - q->uvMin.x);
    EXPECT_FLOAT_EQ(q->rect.Size().y, q->uvMin.y - q->uvMax.y);
    lowest = std::min(lowest, q->rect.min.y);
    highest = std::max(highest, q->rect.max.y);
    tallest = std::max(tallest, q->rect.Size().y);
  }
  EXPECT_LT(tallest, 0.75f * 120);            // smaller than asked for
  EXPECT_GT(highest - lowest, 2 * tallest);   // on several lines
  const PixelRect rect = *f.overlay.RectOf(box);
  EXPECT_GE(lowest, rect.min.y);
  EXPECT_LE(highest, rect.max.y);
}

namespace {

// A pointer gesture against a button in the middle of a 1080 × 1920 screen (its rect is
// 340..740 × 860..1060).
struct Gesture {
  const char* name;
  PointerScript script;
  int clicks;
  friend void PrintTo(const Gesture& g, std::ostream* out) { *out << g.name; }
};

const Vector2 kInside{540, 960};
const Vector2 kOutside{540, 1500};

std::vector<Gesture> Gestures() {
  return {
      {"PressAndReleaseInside", PointerScript().Press(0.0f, kInside).Release(0.1f), 1},
      {"TapInsideOneFrame", PointerScript().Tap(0.0f, kInside), 1},
      {"ReleaseMovedButStillInside",
       PointerScript().Press(0.0f, kInside).Glide(0.1f, {700, 1000}).Release(0.1f), 1},
      {"PressOutsideReleaseInside", PointerScript().Press(0.0f, kOutside).Glide(0.1f, kInside).Release(0.1f), 0},
      {"PressInsideReleaseOutside", PointerScript().Press(0.0f, kInside).Glide(0.1f, kOutside).Release(0.1f), 0},
      {"DragOutAndBackIn",
       PointerScript().Press(0.0f, kInside).Glide(0.1f, kOutside).Glide(0.2f, kInside).Release(0.2f), 1},
      {"DoubleTapInsideOneFrame", PointerScript().Tap(0.0f, kInside).Tap(0.0f, kInside), 2},
  };
}

class ClickGesture : public ::testing::TestWithParam<Gesture> {};

}  // namespace

TEST_P(ClickGesture, ClicksWhenPressAndReleaseAreBothInside) {
  OverlayFixture f(1080, 1920);
  auto& screen = f.Screen("Screen");
  auto button = f.MakeButton("Button", screen.gameObject(), {0.5f, 0.5f}, {400, 200});
  f.Play(GetParam().script);
  EXPECT_EQ(*button.clicks, GetParam().clicks);
  EXPECT_FALSE(button.button->IsPressed());
}

INSTANTIATE_TEST_SUITE_P(Pointer, ClickGesture, ::testing::ValuesIn(Gestures()),
                         [](const ::testing::TestParamInfo<Gesture>& i) { return i.param.name; });

TEST(OverlayButton, LooksPressedWhileThePointerIsDownInsideIt) {
  OverlayFixture f(1080, 1920);
  auto& screen = f.Screen("Screen");
  auto b = f.MakeButton("Button", screen.gameObject(), {0.5f, 0.5f}, {400, 200});
  b.panel->color = {0.2f, 0.6f, 1.0f};
  b.panel->cornerRadius = 40;
  b.button->pressedTint = {0.5f, 0.5f, 0.5f};
  b.button->pressedScale = 0.9f;
  auto& caption = f.Element("Caption", *b.object, {0.5f, 0.5f}, {200, 100}).AddComponent<engine::UiPanel>();
  caption.color = {1, 1, 1};

  const auto quads = [&] { return f.overlay.BuildDrawList().quads; };
  const std::vector<UiQuad> idle = quads();
  ASSERT_EQ(idle.size(), 2u);
  EXPECT_EQ(idle[0].rect, (PixelRect{{340, 860}, {740, 1060}}));
  EXPECT_EQ(idle[0].cornerRadius, 40.0f);
  EXPECT_EQ(idle[0].color, (engine::UiColor{0.2f, 0.6f, 1.0f, 1.0f}));

  f.input.Play(PointerScript().Press(0.0f, kInside).Move(0.1f, kOutside).Move(0.2f, kInside));
  f.Frames(1);
  EXPECT_TRUE(b.button->IsPressed());
  const std::vector<UiQuad> pressed = quads();
  // The button and its child shrink about the button's centre and darken.
  EXPECT_EQ(pressed[0].rect, (PixelRect{{360, 870}, {720, 1050}}));
  EXPECT_FLOAT_EQ(pressed[0].cornerRadius, 36.0f);
  EXPECT_EQ(pressed[0].color, (engine::UiColor{0.1f, 0.3f, 0.5f, 1.0f}));
  EXPECT_EQ(pressed[1].rect, (PixelRect{{450, 915}, {630, 1005}}));
  EXPECT_EQ(pressed[1].color, (engine::UiColor{0.5f, 0.5f, 0.5f, 1.0f}));

  f.Frames(6);  // moved out: it looks as before
  EXPECT_FALSE(b.button->IsPressed());
  EXPECT_EQ(quads()[0].rect, idle[0].rect);
  f.Frames(6);  // back in
  EXPECT_TRUE(b.button->IsPressed());
  f.input.StopScript();
  f.Frames(1);
  EXPECT_FALSE(b.button->IsPressed());
  EXPECT_EQ(*b.clicks, 1);
}

TEST(OverlayButton, WhatIsDrawnOnTopTakesThePointer) {
  OverlayFixture f(1080, 1920);
  auto& low = f.Screen("Low", 0);
  auto& high = f.Screen("High", 5);
  auto& later = f.Screen("Later", 0);
  // Overlapping buttons on three screens: the highest order wins, then the later shown.
  auto a = f.MakeButton("A", low.gameObject(), {0.5f, 0.5f}, {400, 400});
  auto b = f.MakeButton("B", high.gameObject(), {0.5f, 0.5f}, {200, 200});
  auto c = f.MakeButton("C", later.gameObject(), {0.5f, 0.5f}, {300, 300});
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), b.button);
  EXPECT_EQ(f.overlay.ButtonAt({540 + 125, 960}), c.button);
  EXPECT_EQ(f.overlay.ButtonAt({540 + 175, 960}), a.button);
  high.Hide();
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), c.button);
  high.Show();
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), b.button);

  // A panel over a button takes the pointer from it, unless it lets the pointer through;
  // a label never takes it; a panel inside a button is the button.
  auto& cover = f.Element("Cover", high.gameObject(), {0.5f, 0.5f}, {100, 100}).AddComponent<engine::UiPanel>();
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), nullptr);
  f.Tap({540, 960});
  EXPECT_EQ(*b.clicks + *c.clicks + *a.clicks, 0);
  cover.blocksPointer = false;
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), b.button);
  cover.SetEnabled(false);
  f.Element("Caption", high.gameObject(), {0.5f, 0.5f}, {100, 100}).AddComponent<engine::UiLabel>().text = "B";
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), b.button);
  f.Element("Icon", *b.object, {0.5f, 0.5f}, {50, 50}).AddComponent<engine::UiPanel>();
  EXPECT_EQ(f.overlay.ButtonAt({540, 960}), b.button);
  f.Tap({540, 960});
  EXPECT_EQ(*b.clicks, 1);
}

// A button that the screen's scale would make smaller than a finger needs (48 units on its
// short side, 96 pixels at two pixels a unit) is laid out that big about its middle, its
// icon with it, and kept on the screen; a tap on its grown part clicks it. A button big
// enough is left as it is.
TEST(OverlayButton, ASmallButtonGrowsToAFingersSizeAndStaysOnTheScreen) {
  struct Case {
    int width, height;
    float density;
    float least;  // pixels
  };
  for (const Case c : {Case{854, 480, 1.0f, 48.0f}, Case{720, 1280, 2.0f, 96.0f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    OverlayFixture f(c.width, c.height);
    f.scene->screen().pixelsPerUnit = c.density;
    auto& screen = f.Screen("Screen");
    // In the top left corner, 120 units square: 30 pixels at 854 × 480, 80 at 720 × 1280.
    auto corner = f.MakeButton("Corner", screen.gameObject(), {0.0f, 1.0f}, {120, 120});
    corner.object->GetComponent<engine::UiRect>()->pivot = {0.0f, 1.0f};
    engine::GameObject& icon = f.Element("Icon", *corner.object, {0.5f, 0.5f}, {60, 60});
    icon.AddComponent<engine::UiPanel>();
    auto big = f.MakeButton("Big", screen.gameObject(), {0.5f, 0.5f}, {600, 400});
    const PixelRect grown = *f.overlay.RectOf(*corner.object);
    EXPECT_NEAR(grown.Size().x, c.least, 1e-3f);
    EXPECT_NEAR(grown.Size().y, c.least, 1e-3f);
    EXPECT_GE(grown.min.x, 0.0f);
    EXPECT_LE(grown.max.y, static_cast<float>(c.height));
    EXPECT_NEAR(f.overlay.RectOf(icon)->Size().x, c.least * 0.5f, 1e-3f) << "what is on it grows with it";
    const float scale = std::min(c.width / 1080.0f, c.height / 1920.0f);
    EXPECT_NEAR(f.overlay.RectOf(*big.object)->Size().x, 600.0f * scale, 1e-3f) << "big enough as it is";
    f.Tap(grown.max - engine::Vector2(2.0f));  // outside the 120 units it was drawn at
    EXPECT_EQ(*corner.clicks, 1);
  }
}

// A screen with a landscape layout lays itself out by it in a window wider than tall: its
// landscape reference size gives the scale, an element with a UiLandscapeRect is placed by
// that, and one without by its UiRect (inside the parent as placed there); in a portrait or
// square window, and on a screen without one, the landscape rects are not used. A button
// takes the press where it is laid out.
TEST(OverlayLandscape, AScreenLaysItselfOutByItsLandscapeLayoutInAWideWindow) {
  struct Case {
    const char* name;
    int width, height;
    bool hasLayout;
    bool landscape;  // expected
  };
  for (const Case c : {Case{"portrait", 540, 960, true, false}, Case{"square", 960, 960, true, false},
                       Case{"landscape", 1280, 720, true, true}, Case{"landscape, no layout", 1280, 720, false, false}}) {
    SCOPED_TRACE(c.name);
    OverlayFixture f(c.width, c.height);
    auto& screen = f.Screen("Screen");
    if (c.hasLayout) screen.landscapeSize = {1920.0f, 1080.0f};
    // Centred 800 × 1200 in portrait; the left half, inset 100, in landscape.
    engine::GameObject& card = f.Element("Card", screen.gameObject(), {0.5f, 0.5f}, {800, 1200});
    auto& turned = card.AddComponent<engine::UiLandscapeRect>();
    turned.anchorMin = {0.0f, 0.0f};
    turned.anchorMax = {0.5f, 1.0f};
    turned.size = {-200.0f, -200.0f};
    auto button = f.MakeButton("Button", card, {0.5f, 0.0f}, {400, 200});
    button.object->GetComponent<engine::UiRect>()->pivot = {0.5f, 0.0f};

    const engine::Vector2 window(static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_EQ(screen.LandscapeIn(window), c.landscape);
    const float scale = c.landscape ? std::min(window.x / 1920.0f, window.y / 1080.0f)
                                    : std::min(window.x / 1080.0f, window.y / 1920.0f);
    const PixelRect cardRect = c.landscape ? PixelRect{Vector2(100.0f * scale), Vector2(window.x * 0.5f, window.y) - 100.0f * scale}
                                           : PixelRect{window * 0.5f - Vector2(400, 600) * scale,
                                                       window * 0.5f + Vector2(400, 600) * scale};
    ExpectRect(*f.overlay.RectOf(card), cardRect);
    const float middle = cardRect.Center().x;
    ExpectRect(*f.overlay.RectOf(*button.object),
               {{middle - 200.0f * scale, cardRect.min.y}, {middle + 200.0f * scale, cardRect.min.y + 200.0f * scale}});
    f.Tap({middle, cardRect.min.y + 100.0f * scale});
    EXPECT_EQ(*button.clicks, 1);
  }
}

TEST(OverlayButton, HiddenOrDisabledButtonsTakeNoPress) {
  OverlayFixture f(1080, 1920);
  auto& screen = f.Screen("Screen");
  auto b = f.MakeButton("Button", screen.gameObject(), {0.5f, 0.5f}, {400, 200});
  screen.Hide();
  f.Tap(kInside);
  EXPECT_EQ(f.overlay.RectOf(*b.object), std::nullopt);
  screen.Show();
  b.button->SetEnabled(false);
  f.Tap(kInside);
  b.button->SetEnabled(true);
  b.object->SetActive(false);
  f.Tap(kInside);
  EXPECT_EQ(*b.clicks, 0);

  // Hidden between the press and the release: no click, and none later either.
  b.object->SetActive(true);
  f.input.Play(PointerScript().Press(0.0f, kInside).Release(0.1f));
  f.Frames(1);
  EXPECT_TRUE(b.button->IsPressed());
  screen.Hide();
  f.Frames(1);
  screen.Show();
  f.Frames(10);
  EXPECT_EQ(*b.clicks, 0);
  EXPECT_FALSE(b.button->IsPressed());
}

TEST(OverlayButton, ListenersMayChangeAnythingTheyLike) {
  OverlayFixture f(1080, 1920);
  auto& start = f.Screen("Start");
  auto& over = f.Screen("Game Over");
  over.Hide();
  auto play = f.MakeButton("Play", start.gameObject(), {0.5f, 0.5f}, {400, 200});
  auto again = f.MakeButton("Again", over.gameObject(), {0.5f, 0.5f}, {400, 200});
  // A tap on the start button swaps the screens; the same tap does not reach the button
  // that appears under it.
  play.button->onClick.Add([&] {
    start.Hide();
    over.Show();
  });
  f.Tap(kInside);
  EXPECT_EQ(*play.clicks, 1);
  EXPECT_EQ(*again.clicks, 0);
  EXPECT_TRUE(over.IsShown());
  EXPECT_FALSE(start.IsShown());

  // A button that destroys itself, then one that reloads the scene.
  again.button->onClick.Add([&] { f.scene->DestroyImmediate(*again.object); });
  f.Tap(kInside);
  EXPECT_EQ(*again.clicks, 1);
  EXPECT_EQ(f.overlay.ButtonAt(kInside), nullptr);
  f.Frames(2);

  int builds = 0;
  f.scene->Load([&](engine::Scene& s) {
    ++builds;
    GameObject& root = s.CreateObject("Screen");
    root.AddComponent<engine::UiScreen>();
    GameObject& button = s.CreateObject("Reload", &root.transform());
    button.AddComponent<engine::UiButton>().onClick.Add([&s] { s.RequestReload(); });
  });
  // The reload clears every object, the screens made above included.
  f.Tap(kInside);
  EXPECT_EQ(builds, 2);
  ASSERT_EQ(f.overlay.Screens().size(), 1u);
  f.Tap(kInside);
  EXPECT_EQ(builds, 3);
}

// What is drawn without scene objects (the debug overlay) goes through the same painter.
TEST(UiPainter, DrawsPanelsAndTextStraightIntoAList) {
  std::string error;
  auto font = engine::Font::Load(engine::Font::kDefaultPath, error);
  ASSERT_TRUE(font) << error;
  engine::UiDrawList list;
  list.screenSize = {400, 300};
  engine::UiPainter painter(list, font.get());
  const PixelRect box{{20, 200}, {220, 250}};
  painter.Panel(box, {0, 0, 0, 0.5f}, 500);  // a radius beyond half the height is cut to it
  painter.Text(box, "fps 59.9\nframe 16.7 ms", {.pixelSize = 30}, engine::VerticalAlign::Top,
               {1, 1, 1, 1});
  ASSERT_GE(list.quads.size(), 2u);
  EXPECT_EQ(list.quads[0].cornerRadius, 25.0f);
  EXPECT_EQ(list.atlas, &font->Atlas());
  const TextRaster raster = TextRaster::Of(list);
  EXPECT_GT(raster.Inside(box), 0);
  EXPECT_EQ(raster.Outside(box), 0);  // the second line is cut at the box's bottom
  // Top-aligned: the first line starts at the box's top, within a line's height.
  float highest = 0;
  for (const UiQuad& q : list.quads) {
    if (q.texture == UiTexture::FontAtlas) highest = std::max(highest, q.rect.max.y);
  }
  EXPECT_GT(highest, box.max.y - 30);

  engine::UiPainter(list, nullptr).Text(box, "no font, no text", {}, engine::VerticalAlign::Top, {});
  EXPECT_EQ(TextRaster::Of(list).Inside(box), raster.Inside(box));
}
