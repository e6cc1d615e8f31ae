#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Billboard.h"
#include "engine/render/ClearView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiDrawList.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Image;
using engine::Primitive;
using engine::Vector3;
using testing_support::LitStage;

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr Vector3 kRed{0.9f, 0.1f, 0.1f};

int Box() { return static_cast<int>(Primitive::Box); }

float Luminance(Image::Pixel p) { return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b; }

float DistanceTo(Image::Pixel p, const Vector3& srgb) {
  return glm::length(Vector3(p.r, p.g, p.b) / 255.0f - srgb);
}

// A real GL context (OpenGL 3.3 core, then OpenGL ES 3.0), drawn offscreen and read back.
class DrawTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string error;
    window = testing_support::OpenOffscreenWindow(kWidth, kHeight, GetParam(), &error);
    ASSERT_TRUE(window) << error;
    scene = std::make_unique<engine::Scene>();
    renderer = &engine::Renderer::Attach(*scene, *window);
    ASSERT_TRUE(renderer->Ok()) << renderer->Error();
  }
  void TearDown() override {
    scene.reset();
    window.reset();
  }
  Image DrawFrom(const engine::CameraView& view, const engine::UiDrawList* overlay = nullptr) {
    scene->Frame(1.0f / 60.0f);
    renderer->Draw(view, overlay);
    EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
    Image image = renderer->ReadPixels();
    // STRETCHER_TEST_PICTURES=<folder> keeps every picture the tests look at.
    if (const char* folder = std::getenv("STRETCHER_TEST_PICTURES")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(test->name()) + "-" + std::to_string(++pictures) + ".png";
      for (char& c : name) c = c == '/' ? '-' : c;
      image.SavePng(std::filesystem::path(folder) / name);
    }
    return image;
  }
  Image::Pixel PixelAt(const Image& image, const engine::CameraView& view, const Vector3& world) {
    const engine::Vector2 p = testing_support::ProjectToPixel(view, world, image.width, image.height);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Scene> scene;
  engine::Renderer* renderer = nullptr;
  int pictures = 0;
};

const engine::CameraView kView = testing_support::LookAt(Vector3(0.0f, 4.0f, -6.0f), Vector3(0.0f, 0.5f, 2.0f));

TEST_P(DrawTest, RedBoxOnGreyPlaneCastsItsShadowAwayFromTheLight) {
  testing_support::BuildLitStage(*scene);
  testing_support::AddMesh(*scene, "Red", Box(), Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f), kRed);
  const Image image = DrawFrom(kView);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  // The box's top face is where the box projects, and it reads red.
  const Image::Pixel top = PixelAt(image, kView, Vector3(0.0f, 1.0f, 0.0f));
  EXPECT_GT(top.r, 150);
  EXPECT_LT(top.g, top.r / 3);
  EXPECT_LT(top.b, top.r / 3);

  // The sun shines toward +x from 50° up: the shadow lies on the +x side, about 0.84 m
  // past the box's edge; the same spot on the -x side is lit ground.
  const float shaded = Luminance(PixelAt(image, kView, Vector3(0.9f, 0.0f, 0.0f)));
  const float lit = Luminance(PixelAt(image, kView, Vector3(-0.9f, 0.0f, 0.0f)));
  const float open = Luminance(PixelAt(image, kView, Vector3(2.5f, 0.0f, 0.0f)));
  EXPECT_LT(shaded, 0.7f * lit);
  EXPECT_NEAR(open, lit, 0.06f * lit) << "past the shadow the ground is lit again";
  // Where the box meets the ground on the lit side there is no gap of light or shadow.
  const float foot = Luminance(PixelAt(image, kView, Vector3(-0.55f, 0.0f, -0.55f)));
  EXPECT_NEAR(foot, lit, 0.08f * lit) << "no shadow acne on lit ground";
}

TEST_P(DrawTest, FogTakesFarObjectsTowardItsColour) {
  testing_support::BuildLitStage(*scene);
  testing_support::AddMesh(*scene, "Near", Box(), Vector3(-1.0f, 1.0f, 12.0f), Vector3(2.0f), kRed);
  testing_support::AddMesh(*scene, "Far", Box(), Vector3(0.0f, 1.0f, 100.0f), Vector3(6.0f), kRed);
  const engine::CameraView view = testing_support::LookAt(Vector3(0.0f, 2.0f, -6.0f), Vector3(0.0f, 1.0f, 20.0f));
  const Image image = DrawFrom(view);
  const Image::Pixel near = PixelAt(image, view, Vector3(-1.0f, 1.0f, 11.0f));
  const Image::Pixel far = PixelAt(image, view, Vector3(0.0f, 1.0f, 97.0f));
  EXPECT_GT(near.r, 2 * near.b) << "near things keep their colour";
  EXPECT_LT(DistanceTo(far, LitStage::kFog), 0.5f * DistanceTo(near, LitStage::kFog));
  EXPECT_GT(far.b, far.r) << "the far red box has mostly turned to the pale blue fog";
}

// Instancing: the number of draws does not grow with the number of boxes.
TEST_P(DrawTest, AThousandBoxesOfOneMeshTakeOneDrawPerPass) {
  // From above, where the whole grid is in view and in the light's box.
  const engine::CameraView above = testing_support::LookAt(Vector3(0.0f, 26.0f, -1.0f), Vector3(0.0f), 110.0f);
  testing_support::AddMesh(*scene, "One", Box(), Vector3(0.0f), Vector3(1.0f), kRed);
  DrawFrom(above);
  const engine::RenderStats one = renderer->Stats();

  testing_support::BuildBoxGrid(*scene, 999);
  DrawFrom(above);
  const engine::RenderStats many = renderer->Stats();
  EXPECT_EQ(many.instances, 1000);
  EXPECT_EQ(many.drawCalls, one.drawCalls);
  // Shadow, opaque and sky passes.
  EXPECT_EQ(many.drawCalls, 3);
  EXPECT_EQ(many.triangles, 1000 * 12 * 2 + 1);
}

// Only what is in view is drawn, in runs of the buffer: from the grid's edge most of it is
// behind or beside the camera, and its rows in view take a draw each (a few boxes out of
// view between two in it are drawn through), and seen from above all of it is drawn again.
TEST_P(DrawTest, WhatIsOutOfViewIsNotDrawn) {
  testing_support::BuildBoxGrid(*scene, 999);
  DrawFrom(kView);
  const engine::RenderStats near = renderer->Stats();
  EXPECT_GT(near.instances, 50);
  EXPECT_LT(near.instances, 400);
  EXPECT_LT(near.drawCalls, 2 * 32 + 1) << "a run a row and pass at most";
  const engine::CameraView above = testing_support::LookAt(Vector3(0.0f, 26.0f, -1.0f), Vector3(0.0f), 110.0f);
  DrawFrom(above);
  EXPECT_GE(renderer->Stats().instances, 990) << "all but a corner or two";
}

// Only what changed is sent again: nothing for a still frame, one instance for one box.
TEST_P(DrawTest, AStillFrameSendsNothingAndAMovedBoxSendsItself) {
  testing_support::BuildBoxGrid(*scene, 100);
  engine::MeshRenderer& mover = testing_support::AddMesh(*scene, "Mover", Box(), Vector3(0.0f, 3.0f, 0.0f),
                                                         Vector3(1.0f), kRed);
  DrawFrom(kView);
  EXPECT_GT(renderer->Stats().uploadedBytes, 100u * 64u);
  DrawFrom(kView);
  EXPECT_EQ(renderer->Stats().uploadedBytes, 0u);
  mover.transform().SetPosition(Vector3(0.0f, 3.5f, 0.0f));
  DrawFrom(kView);
  EXPECT_EQ(renderer->Stats().uploadedBytes, 64u);
  mover.SetColor(Vector3(0.1f, 0.9f, 0.1f));
  DrawFrom(kView);
  EXPECT_EQ(renderer->Stats().uploadedBytes, 64u);
}

// What stands between the camera and a clear view's object is drawn dithered: a share of its
// pixels is left out, the object showing through them, and the fade eases in over its
// seconds; the same box standing aside is drawn whole, and the object itself never fades.
TEST_P(DrawTest, WhatStandsBetweenTheCameraAndAClearViewIsDitheredAway) {
  testing_support::BuildLitStage(*scene);
  const Vector3 green(0.1f, 0.8f, 0.2f);
  engine::MeshRenderer& focus =
      testing_support::AddMesh(*scene, "Focus", Box(), Vector3(0.0f, 1.0f, 2.0f), Vector3(1.0f, 2.0f, 1.0f), green);
  engine::ClearView* clear = nullptr;
  {
    auto build = scene->Build();
    clear = &focus.gameObject().AddComponent<engine::ClearView>();
  }
  const engine::CameraView view = testing_support::LookAt(Vector3(0.0f, 3.0f, -6.0f), Vector3(0.0f, 1.0f, 2.0f));
  // Nearer the camera, on the line to the focus, and as much aside of it.
  testing_support::AddMesh(*scene, "Between", Box(), Vector3(0.0f, 1.4f, -1.0f), Vector3(0.5f), kRed);
  testing_support::AddMesh(*scene, "Aside", Box(), Vector3(-1.5f, 1.4f, -1.0f), Vector3(0.5f), kRed);
  // The share of red pixels around where each box stands, read from the picture.
  const auto RedShare = [&](const Image& image, const Vector3& at) {
    const engine::Vector2 c = testing_support::ProjectToPixel(view, at, image.width, image.height);
    int red = 0;
    for (int dy = -4; dy < 4; ++dy) {
      for (int dx = -4; dx < 4; ++dx) {
        const Image::Pixel p = image.At(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
        red += p.r > 40 && p.r > 3 * p.g && p.r > 3 * p.b ? 1 : 0;
      }
    }
    return static_cast<float>(red) / 64.0f;
  };
  const Vector3 between(0.0f, 1.4f, -1.25f);
  const Vector3 aside(-1.5f, 1.4f, -1.25f);
  const Image first = DrawFrom(view);
  EXPECT_GT(RedShare(first, between), 0.7f) << "the fade eases in";
  Image image = first;
  for (int i = 0; i < 20; ++i) image = DrawFrom(view);
  EXPECT_NEAR(RedShare(image, between), 1.0f - clear->fade, 0.15f);
  EXPECT_GT(RedShare(image, aside), 0.95f);
  int seen = 0;
  const engine::Vector2 c = testing_support::ProjectToPixel(view, between, image.width, image.height);
  for (int dy = -4; dy < 4; ++dy) {
    for (int dx = -4; dx < 4; ++dx) {
      const Image::Pixel p = image.At(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
      seen += p.g > 2 * p.r ? 1 : 0;
    }
  }
  EXPECT_GT(seen, 16) << "the focus shows through the left-out pixels";
  // Moved aside, it is drawn whole again once the fade has eased out.
  scene->Find("Between")->transform().SetPosition(Vector3(1.5f, 1.4f, -1.0f));
  for (int i = 0; i < 20; ++i) image = DrawFrom(view);
  EXPECT_GT(RedShare(image, Vector3(1.5f, 1.4f, -1.25f)), 0.95f);
}

// A renderer hides with its object, and one made before the renderer is picked up.
TEST_P(DrawTest, ARendererHidesWithItsObject) {
  testing_support::BuildLitStage(*scene);
  engine::MeshRenderer& box = testing_support::AddMesh(*scene, "Red", Box(), Vector3(0.0f, 0.5f, 0.0f),
                                                       Vector3(1.0f), kRed);
  const Vector3 top(0.0f, 1.0f, 0.0f);
  EXPECT_GT(PixelAt(DrawFrom(kView), kView, top).r, 150);
  box.gameObject().SetActive(false);
  const Image hidden = DrawFrom(kView);
  EXPECT_LT(DistanceTo(PixelAt(hidden, kView, top), LitStage::kGrey), 0.25f);
  box.gameObject().SetActive(true);
  EXPECT_GT(PixelAt(DrawFrom(kView), kView, top).r, 150);
  box.SetEnabled(false);
  EXPECT_EQ(renderer->MeshCount(), 1u) << "only the ground is left";
}

TEST_P(DrawTest, AScreenshotDecodesAtTheWindowsSize) {
  testing_support::BuildLitStage(*scene);
  const Image image = DrawFrom(kView);
  testing_support::TempDir dir;
  const auto path = dir.Path() / "shots" / "frame.png";
  std::string error;
  ASSERT_TRUE(image.SavePng(path, &error)) << error;
  const Image decoded = Image::LoadPng(path, &error);
  ASSERT_EQ(decoded.width, window->DrawableWidth()) << error;
  ASSERT_EQ(decoded.height, window->DrawableHeight());
  EXPECT_EQ(decoded.rgba, image.rgba);
}

// Billboards turn to the camera wherever it looks from, and blend: a soft disc covers its
// middle and lets the scene through at its rim; a square covers all of itself.
TEST_P(DrawTest, BillboardsFaceTheCameraAndBlendOverTheScene) {
  testing_support::AddMesh(*scene, "Wall", Box(), Vector3(0.0f, 2.0f, 6.0f), Vector3(12.0f, 6.0f, 0.5f), kRed);
  engine::BillboardSet puffs;
  puffs.billboards.push_back({Vector3(-1.5f, 2.0f, 3.0f), 2.0f, Vector3(1.0f), 1.0f, 0.0f});
  engine::BillboardSet squares;
  squares.shape = engine::BillboardShape::Square;
  squares.billboards.push_back({Vector3(1.5f, 2.0f, 3.0f), 2.0f, Vector3(0.1f, 0.2f, 1.0f), 1.0f, 45.0f});
  renderer->Add(puffs);
  renderer->Add(squares);
  for (const Vector3 eye : {Vector3(0.0f, 2.0f, -4.0f), Vector3(-5.0f, 4.0f, -2.0f)}) {
    SCOPED_TRACE(eye.x);
    const engine::CameraView view = testing_support::LookAt(eye, Vector3(0.0f, 2.0f, 3.0f));
    const Image image = DrawFrom(view);
    const Image::Pixel middle = PixelAt(image, view, puffs.billboards[0].position);
    EXPECT_GT(middle.g, 235) << "the puff's core is white";
    // Along the view's right, 0.85 of the way to the rim: mostly the red wall behind.
    const Vector3 right = view.rotation * engine::math::kRight;
    const Image::Pixel rim = PixelAt(image, view, puffs.billboards[0].position + right * 0.85f);
    EXPECT_GT(rim.r, rim.g + 40) << "the wall shows through the rim";
    EXPECT_GT(rim.g, 20) << "but not untouched";
    const Image::Pixel square = PixelAt(image, view, squares.billboards[0].position + right * 0.6f);
    EXPECT_GT(square.b, 200);
    EXPECT_LT(square.r, 80);
  }
  renderer->Remove(puffs);
  renderer->Remove(squares);
}

// Instances fetched from a texture by plain draws of a mesh laid down many times over (as
// the page draws on SwiftShader) make the same picture as instanced draws, pixel for pixel:
// every primitive, a grid of boxes longer than one draw's copies, a box moved afterwards
// (sent again on its own, into the middle of a texture row), and its shadow.
TEST_P(DrawTest, FetchedInstancesDrawTheSamePictureAsInstancedOnes) {
  const engine::CameraView above = testing_support::LookAt(Vector3(0.0f, 16.0f, -9.0f), Vector3(0.0f), 80.0f);
  struct Drawn {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    engine::Renderer* renderer = nullptr;
    engine::MeshRenderer* mover = nullptr;
  };
  Drawn ways[2];
  for (int way = 0; way < 2; ++way) {
    Drawn& d = ways[way];
    engine::Renderer::Settings settings;
    settings.instanceDraws = way ? engine::InstanceDraws::Fetched : engine::InstanceDraws::Instanced;
    d.renderer = &engine::Renderer::Attach(*d.scene, *window, settings);
    ASSERT_TRUE(d.renderer->Ok()) << d.renderer->Error();
    EXPECT_EQ(d.renderer->FetchesInstances(), way == 1);
    testing_support::BuildLitStage(*d.scene);
    testing_support::BuildBoxGrid(*d.scene, 600);
    for (int p = 0; p < engine::kPrimitiveCount; ++p) {
      testing_support::AddMesh(*d.scene, "Shape", p, Vector3(-6.0f + 2.0f * static_cast<float>(p), 2.0f, -2.0f),
                               Vector3(1.5f), Vector3(0.2f + 0.1f * static_cast<float>(p), 0.5f, 0.8f));
    }
    d.mover = &testing_support::AddMesh(*d.scene, "Mover", Box(), Vector3(0.0f, 3.0f, 0.0f), Vector3(1.0f), kRed);
  }
  const auto draw = [&](Drawn& d) {
    d.scene->Frame(1.0f / 60.0f);
    d.renderer->Draw(above);
    EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
    return d.renderer->ReadPixels();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "a box moved" : "the first frame");
    if (round) {
      for (Drawn& d : ways) d.mover->transform().SetPosition(Vector3(1.5f, 2.5f, 1.0f));
    }
    const Image instanced = draw(ways[0]);
    const engine::RenderStats one = ways[0].renderer->Stats();
    const Image fetched = draw(ways[1]);
    const engine::RenderStats other = ways[1].renderer->Stats();
    EXPECT_EQ(other.instances, one.instances);
    EXPECT_EQ(other.triangles, one.triangles);
    EXPECT_GT(other.drawCalls, one.drawCalls) << "600 boxes take more than one draw of 256 copies";
    EXPECT_EQ(other.uploadedBytes, one.uploadedBytes);
    ASSERT_EQ(fetched.width, instanced.width);
    ASSERT_EQ(fetched.height, instanced.height);
    int differ = 0;
    for (int y = 0; y < instanced.height; ++y) {
      for (int x = 0; x < instanced.width; ++x) {
        const Image::Pixel a = instanced.At(x, y), b = fetched.At(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b) ++differ;
      }
    }
    EXPECT_EQ(differ, 0) << "pixels that differ";
  }
}

// A scene drawn at a render scale and stretched over the window by a draw that samples it
// (as the page does on SwiftShader) looks as the filtered blit makes it: the same picture
// to a level or two of rounding, and the stretch is one more draw.
TEST_P(DrawTest, AScaledSceneStretchedByADrawLooksAsBlitted) {
  struct Drawn {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    engine::Renderer* renderer = nullptr;
  };
  Drawn ways[2];
  Image picture[2];
  engine::RenderStats stats[2];
  for (int way = 0; way < 2; ++way) {
    Drawn& d = ways[way];
    engine::Renderer::Settings settings;
    settings.quality = engine::RenderQuality::Low;  // three quarters of each axis
    settings.sceneStretch = way ? engine::SceneStretch::Draw : engine::SceneStretch::Blit;
    d.renderer = &engine::Renderer::Attach(*d.scene, *window, settings);
    ASSERT_TRUE(d.renderer->Ok()) << d.renderer->Error();
    EXPECT_EQ(d.renderer->StretchesByDraw(), way == 1);
    testing_support::BuildLitStage(*d.scene);
    for (int p = 0; p < engine::kPrimitiveCount; ++p) {
      testing_support::AddMesh(*d.scene, "Shape", p, Vector3(-3.0f + static_cast<float>(p), 0.6f, 1.0f),
                               Vector3(0.8f), Vector3(0.9f - 0.1f * static_cast<float>(p), 0.3f, 0.2f));
    }
    d.scene->Frame(1.0f / 60.0f);
    d.renderer->Draw(kView);
    EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
    picture[way] = d.renderer->ReadPixels();
    stats[way] = d.renderer->Stats();
  }
  EXPECT_LT(stats[0].sceneWidth, kWidth) << "the scene is drawn at a scale";
  EXPECT_EQ(stats[1].drawCalls, stats[0].drawCalls + 1);
  ASSERT_EQ(picture[1].width, picture[0].width);
  ASSERT_EQ(picture[1].height, picture[0].height);
  int worst = 0;
  for (int y = 0; y < picture[0].height; ++y) {
    for (int x = 0; x < picture[0].width; ++x) {
      const Image::Pixel a = picture[0].At(x, y), b = picture[1].At(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  EXPECT_LE(worst, 2) << "the most a channel differs";
}

INSTANTIATE_TEST_SUITE_P(BothDialects, DrawTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "GlEs30" : "Gl33Core";
                         });

// Components made before the renderer join it when it is attached.
TEST(Renderer, PicksUpRenderersMadeBeforeIt) {
  std::string error;
  auto window = testing_support::OpenOffscreenWindow(64, 64, false, &error);
  ASSERT_TRUE(window) << error;
  engine::Scene scene;
  testing_support::BuildBoxGrid(scene, 5);
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
  EXPECT_EQ(renderer.MeshCount(), 5u);
}

}  // namespace
