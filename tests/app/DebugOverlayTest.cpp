/*
 * Runs the debug overlay over a loaded scene and a real renderer on an offscreen window. One
 * lambda steps the scene, updates the overlay and draws, and the checks between steps compare the
 * number of overlay screens with a baseline taken before the first toggle. The text checks look
 * for fragments in the stats and about panels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/BuildInfo.h"
#include "app/DebugOverlay.h"
#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiScreen.h"
#include "game/GameContent.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/TempDir.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// F1's overlay on the default content: hidden until toggled, then a screen of its own that
// reads the renderer's figures and the level, and an about panel naming the build and the
// libraries; a reload takes its objects, and it makes them again.
TEST(DebugOverlay, ShowsTheFrameTheLevelAndTheBuild) {
  const GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  ASSERT_TRUE(content.Ok());
  std::string error;
  auto window = testing_support::OpenOffscreenWindow(270, 480, false, &error);
  ASSERT_TRUE(window) << error;
  {
    engine::Scene scene;
    // Takes the size the window really got, which can differ from the one asked for.
    scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    content.ApplyLayers(scene);
    engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
    scene.Load(content.Builder());
    engine::Overlay& overlay = engine::Overlay::Of(scene);
    // Declared last, so it is destroyed before the scene and window it refers to.
    DebugOverlay debug(scene, *window);

    const auto frame = [&] {
      scene.Frame(1.0f / 60.0f);
      debug.Update(1.0f / 60.0f, renderer);
      renderer.Draw(engine::Camera::Main(scene)->View(), &overlay.BuildDrawList());
    };
    const auto shownScreens = [&] { return overlay.Screens().size(); };
    frame();
    // Counts the screens the content itself shows, so the later checks need no fixed number.
    const size_t withoutDebug = shownScreens();
    EXPECT_EQ(scene.Find("Debug Overlay"), nullptr) << "off at start, and not even made";

    debug.Toggle();
    // Twenty frames at 1/60 s give the overlay a third of a second before its text is read.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(shownScreens(), withoutDebug + 1);
    const std::string stats = debug.StatsText();
    EXPECT_TRUE(Has(stats, "fps")) << stats;
    EXPECT_TRUE(Has(stats, "draw calls " + std::to_string(renderer.Stats().drawCalls))) << stats;
    EXPECT_TRUE(Has(stats, "awake bodies")) << stats;
    // The level's name and seed are literals from the default content and must change with it; the
    // run seed is read from the scene.
    EXPECT_TRUE(Has(stats, "level 0 \"Warm-up\"   seed 101   run seed " + std::to_string(scene.RunSeed()))) << stats;
    const std::string about = debug.AboutText();
    // Library versions are matched by major number only, and the commit by its label alone, so a
    // minor update or a new commit still passes.
    for (const std::string& part : {std::string(BuildInfo::kName), std::string(BuildInfo::kIdentifier),
                                   std::string("version ") + BuildInfo::Version(), std::string("commit "),
                                   std::string("SDL 2."), std::string("Bullet 3."), std::string("OpenGL")}) {
      EXPECT_TRUE(Has(about, part)) << part << " in " << about;
    }

    // Two frames leave room for the reload and for the overlay to make its objects again.
    scene.RequestReload();
    frame();
    frame();
    EXPECT_EQ(shownScreens(), withoutDebug + 1) << "made again after the reload";
    // The overlay stayed on through the reload, so this second toggle turns it off.
    debug.Toggle();
    frame();
    EXPECT_EQ(shownScreens(), withoutDebug);
  }
}

}  // namespace
