/*
 * Draws one burst of magenta squares into an offscreen window and reads the middle pixel back,
 * once while the particles live and once after they have died. Window, scene and renderer are set
 * up in that order, and the effect is built before the first frame runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/RenderScenes.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kSize = 96;

}  // namespace

// A real GL context, drawn offscreen: the effect's particles reach the screen as quads.
TEST(ParticleDraw, LivingParticlesAreDrawnWhereTheyAreAndTheGoneAreNot) {
  std::string error;
  auto window = testing_support::OpenOffscreenWindow(kSize, kSize, false, &error);
  ASSERT_TRUE(window) << error;
  // Declared after the window, so it is destroyed before it.
  auto scene = std::make_unique<engine::Scene>();
  engine::Renderer& renderer = engine::Renderer::Attach(*scene, *window);
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  engine::ParticleSystem* system = nullptr;
  {
    auto build = scene->Build();
    auto& object = scene->CreateObject("Sparks");
    object.transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    system = &object.AddComponent<engine::ParticleSystem>();
    system->rateOverTime = 0.0f;
    system->bursts = {{0.0f, 4}};
    // With no speed the four particles stay around the object, in the middle of the view.
    system->startSpeed = Vector2(0.0f);
    system->startSize = Vector2(1.5f);
    system->startLifetime = Vector2(0.5f);
    system->shape = engine::ParticleShape::Square;
    // A single key holds for the whole life, so the colour is the same whenever it is read.
    system->colorOverLifetime = {{0.0f, Vector3(1.0f, 0.0f, 1.0f), 1.0f}};
  }
  const engine::CameraView view =
      testing_support::LookAt(Vector3(0.0f, 1.0f, -5.0f), Vector3(0.0f, 1.0f, 0.0f));
  // Each call also advances the scene by one frame; the first one fires the burst.
  auto centre = [&] {
    scene->Frame(1.0f / 60.0f);
    renderer.Draw(view);
    EXPECT_EQ(engine::detail::GlRenderer::TakeErrors(), "");
    return renderer.ReadPixels().At(kSize / 2, kSize / 2);
  };
  const auto shown = centre();
  EXPECT_EQ(engine::ParticleWorld::Of(*scene).Quads(engine::ParticleShape::Square).billboards.size(), 4u);
  EXPECT_GT(shown.r, 200);
  EXPECT_LT(shown.g, 60);
  EXPECT_GT(shown.b, 200);

  // Longer than the 0.5 s lifetime, so the burst has died out.
  scene->Simulate(0.6f, 1.0f / 60.0f);
  const auto gone = centre();
  EXPECT_EQ(system->ParticleCount(), 0);
  // The three channels are tested together, since the background may be bright in one of them.
  EXPECT_FALSE(gone.r > 200 && gone.g < 60 && gone.b > 200) << "the sky, not the sparks";
}
