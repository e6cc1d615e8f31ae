#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/player/CarriedCasualty.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraFraming.h"
#include "tests/game/presentation/PlayedGame.h"

using played_game::kFrame;

// The framing keeps the meshes it found under the runner from frame to frame. A mesh held
// high over a carried casualty widens the view; each way of taking it away (destroyed at
// the frame's end as the game destroys things, destroyed at once, its renderer destroyed,
// hidden, moved out from under the runner, or gone with its parent) is seen by the next
// frame, and the view narrows back to the pile's own. Kept past its destroy, the mesh would
// be read from freed memory.
TEST(CameraFraming, ForgetsAMeshTakenFromUnderTheRunner) {
  played_game::PlayedGame game(540, 960);
  engine::Scene& scene = game.scene;
  PlayerController* runner = game.UntilCarrying(2);
  ASSERT_TRUE(runner) << "the bot never carried a casualty";
  game.bot.steer = false;
  runner->moveDistance = 0.0f;
  const CameraFraming* framing = scene.FindObjectOfType<CameraFraming>();
  ASSERT_TRUE(framing);
  for (int frame = 0; frame < 30; ++frame) scene.Frame(kFrame);

  struct Way {
    const char* name;
    // Takes the marker (under `parent`) away from the framing; the marker's parent is a
    // holder of its own when `holder` is set.
    bool holder;
    std::function<void(engine::Scene&, engine::GameObject& marker, engine::GameObject& holder)> takeAway;
  };
  const Way ways[] = {
      {"destroyed at the frame's end", false,
       [](engine::Scene& s, engine::GameObject& marker, engine::GameObject&) { s.Destroy(marker); }},
      {"destroyed at once", false,
       [](engine::Scene& s, engine::GameObject& marker, engine::GameObject&) { s.DestroyImmediate(marker); }},
      {"its renderer destroyed", false,
       [](engine::Scene& s, engine::GameObject& marker, engine::GameObject&) {
         s.Destroy(*marker.GetComponent<engine::MeshRenderer>());
       }},
      {"hidden", false, [](engine::Scene&, engine::GameObject& marker, engine::GameObject&) { marker.SetActive(false); }},
      {"moved out from under the runner", false,
       [](engine::Scene&, engine::GameObject& marker, engine::GameObject&) { marker.transform().SetParent(nullptr); }},
      {"gone with its parent", true,
       [](engine::Scene& s, engine::GameObject&, engine::GameObject& holder) { s.Destroy(holder); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const float narrow = framing->Wanted();
    const auto* carried = runner->injureds.back().Get();
    ASSERT_TRUE(carried);
    engine::GameObject* holder = nullptr;
    engine::GameObject* marker = nullptr;
    {
      auto build = scene.Build();
      engine::Transform* parent = &carried->transform();
      if (way.holder) {
        holder = &scene.CreateObject("Holder", parent);
        parent = &holder->transform();
      }
      marker = &scene.CreateObject("Marker", parent);
      marker->transform().SetLocalPosition({0.0f, 6.0f, 0.0f});
      marker->AddComponent<engine::MeshRenderer>();
    }
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    const float wide = framing->Wanted();
    EXPECT_GT(wide, narrow + 15.0f) << "a mesh high over the pile did not widen the view";
    const engine::Ref<engine::GameObject> markerRef = marker, holderRef = holder;
    way.takeAway(scene, *marker, holder ? *holder : *marker);
    for (int frame = 0; frame < 3; ++frame) scene.Frame(kFrame);
    // Back to the pile's own, give or take its sway.
    EXPECT_LT(framing->Wanted(), narrow + 5.0f) << "the view still frames the mesh taken away (it widened to "
                                                << wide << ")";
    // What is left over goes, so that the next way starts from the pile alone.
    if (engine::GameObject* left = markerRef.Get()) scene.DestroyImmediate(*left);
    if (engine::GameObject* left = holderRef.Get()) scene.DestroyImmediate(*left);
    scene.Frame(kFrame);
  }
}
