#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/DrawingQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "game/common/Settings.h"
#include "tests/support/RenderScenes.h"

// The drawing takes the settings' quality, and the settings screen's row changes it while
// the game runs (other settings leave it, with its settled scale, alone); the command
// line's --quality wins over both; a stored name the renderer does not know draws "auto".
TEST(DrawingQuality, FollowsTheSettingsUnlessTheFlagSaysOtherwise) {
  std::string error;
  auto window = testing_support::OpenOffscreenWindow(64, 64, false, &error);
  ASSERT_TRUE(window) << error;
  struct Case {
    const char* what;
    std::optional<std::string> flag;
    std::string stored, changedTo;
    engine::RenderQuality first, then;
  };
  const Case cases[] = {
      {"the settings", std::nullopt, "high", "low", engine::RenderQuality::High, engine::RenderQuality::Low},
      {"the flag", std::string("low"), "high", "auto", engine::RenderQuality::Low, engine::RenderQuality::Low},
      {"a name it does not know", std::nullopt, "ultra", "high", engine::RenderQuality::Auto,
       engine::RenderQuality::High},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engine::Scene scene;  // a memory-only store: settings of its own
    Settings& settings = Settings::Of(scene);
    settings.SetQuality(k.stored);
    engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
    FollowDrawingQuality(renderer, settings, k.flag);
    EXPECT_EQ(renderer.Quality(), k.first);
    settings.SetQuality(k.changedTo);
    EXPECT_EQ(renderer.Quality(), k.then);
    settings.SetMusicVolume(0.3f);
    EXPECT_EQ(renderer.Quality(), k.then);
  }
}
