// The overlay's cost per frame on the default screens at a phone's full resolution: the
// draw list with every label unchanged, with a counter changing every frame, a frame's
// press and release, and a paragraph's layout. Prints a hash of what was drawn beside the
// figures, so that a faster run that draws something else shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiTypes.h"

namespace {

struct Screens {
  Screens() {
    std::ifstream in(std::string(STRETCHER_SOURCE_DIR) + "/content/screens.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto loaded = engine::ContentLoader::LoadTexts({{"screens.json", text.str()}});
    engine::ContentRegistry registry;
    engine::RegisterUiTypes(registry);
    scene.screen() = {1080, 1920};
    {
      auto build = scene.Build();
      engine::ContentBuilder::Build(*loaded.content, registry, scene);
    }
    // Both screens at once: the most the overlay ever draws.
    for (engine::Transform* root : scene.Roots()) {
      root->gameObject().SetActive(true);
      if (root->gameObject().Name() == "Game Over Screen") {
        counter = root->Find("Card/Saved/Count")->gameObject().GetComponent<engine::UiLabel>();
      }
    }
  }
  engine::Scene scene;
  engine::Overlay& overlay = engine::Overlay::Of(scene);
  engine::UiLabel* counter = nullptr;
};

Screens& Shared() {
  static Screens screens;
  return screens;
}

double Hash(const engine::UiDrawList& list) {
  double hash = 0.0;
  for (const engine::UiQuad& q : list.quads) hash += q.rect.min.x + 3.0 * q.rect.max.y + q.uvMin.x;
  return hash;
}

void BM_DrawListUnchanged(benchmark::State& state) {
  Screens& s = Shared();
  size_t quads = 0;
  for (auto _ : state) quads = s.overlay.BuildDrawList().quads.size();
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_DrawListUnchanged);

void BM_DrawListCounterChanges(benchmark::State& state) {
  Screens& s = Shared();
  int n = 0;
  for (auto _ : state) {
    s.counter->text = "X " + std::to_string(n++ % 100);
    benchmark::DoNotOptimize(s.overlay.BuildDrawList().quads.data());
  }
}
BENCHMARK(BM_DrawListCounterChanges);

// A frame whose pointer presses and releases on the restart button: the layout and the two
// hit tests (the click runs no listener here).
void BM_FrameWithATap(benchmark::State& state) {
  Screens& s = Shared();
  engine::Input& input = engine::Input::Of(s.scene);
  for (auto _ : state) {
    input.PushPointerDown(engine::PointerDevice::Mouse(), {540, 700});
    input.PushPointerUp(engine::PointerDevice::Mouse(), {540, 700});
    s.scene.Frame(1.0 / 60);
  }
}
BENCHMARK(BM_FrameWithATap);

void BM_FrameWithoutPointer(benchmark::State& state) {
  Screens& s = Shared();
  for (auto _ : state) s.scene.Frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutPointer);

void BM_ParagraphLayout(benchmark::State& state) {
  std::string error;
  static auto font = engine::Font::Load(engine::Font::kDefaultPath, error);
  const std::string text =
      "Run into a casualty to catch it; it is lifted onto the stretcher, where the caught "
      "ones pile up. Obstacles knock you back, speed you up or throw the whole stack into "
      "the sky. Cross the finish to see how many you saved.";
  engine::TextLayout layout;
  const engine::TextSettings settings{.pixelSize = 48, .boxWidth = 900, .wrap = true};
  for (auto _ : state) font->Layout(text, settings, layout);
  state.counters["glyphs"] = static_cast<double>(layout.glyphs.size());
  state.counters["lines"] = layout.lineCount;
}
BENCHMARK(BM_ParagraphLayout);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Screens& s = Shared();
  s.counter->text = "X 0";
  const engine::UiDrawList& list = s.overlay.BuildDrawList();
  std::printf("\nboth default screens at 1080x1920: %zu quads, atlas %dx%d, draw list hash %.3f\n",
              list.quads.size(), list.atlas ? list.atlas->width : 0,
              list.atlas ? list.atlas->height : 0, Hash(list));
  return 0;
}
