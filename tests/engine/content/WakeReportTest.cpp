#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/WakeReport.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {

// Complains as it wakes and as it is enabled, naming its field.
class Grumbler final : public engine::Behaviour {
  ENGINE_COMPONENT(Grumbler)
 public:
  int32_t mood = 0;
  void Fields(engine::FieldVisitor& v) override { v("mood", mood); }

 protected:
  void Awake() override { engine::Log::Error("Grumbler: field \"mood\" is " + std::to_string(mood)); }
  void OnEnable() override {
    if (mood < 0) engine::Log::Error("Grumbler enabled sulking");
  }
};

// Copies its template as it wakes, and complains itself after the copy woke.
class Spawner final : public engine::Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  engine::Ref<engine::GameObject> templ;
  void Fields(engine::FieldVisitor& v) override { v("templ", templ); }

 protected:
  void Awake() override {
    if (templ) scene().Instantiate(*templ);
    engine::Log::Error("Spawner: done");
  }
};

const engine::ContentRegistry& Registry() {
  static const engine::ContentRegistry registry = [] {
    engine::ContentRegistry r;
    r.AddComponent<Grumbler>();
    r.AddComponent<Spawner>();
    return r;
  }();
  return registry;
}

}  // namespace

TEST(WakeReport, EachLineAComponentWritesAsItWakesIsPlacedAtThatComponent) {
  const std::string text = R"({"objects": [
{"name": "A", "components": [{"type": "Grumbler", "fields": {"mood": 1}}]},
{"name": "B", "components": [{"type": "Spawner", "fields": {"templ": "t"}},
                             {"type": "Grumbler", "fields": {"mood": -2}}]}
],
"templates": [{"id": "t", "name": "T", "components": [{"type": "Grumbler", "fields": {"mood": 7}}]}]})";
  engine::Scene scene;
  auto& report = scene.AddSystem<engine::WakeReport>();
  auto loaded = engine::ContentLoader::LoadTexts({{"t.json", text}});
  engine::ContentOrigins origins;
  engine::LogCapture log;
  report.Watch(log);
  ASSERT_TRUE(engine::ContentBuilder::Build(*loaded.content, Registry(), scene, &origins).empty());
  engine::Log::Error("not from a component");
  const std::vector<engine::WakeReport::Line> lines = report.Collect();

  std::vector<std::string> placed;
  for (const auto& line : lines) {
    placed.push_back(line.component ? engine::WakeReport::ProblemFor(line, origins).ToString()
                                    : "(none): " + line.text);
  }
  const std::vector<std::string> expected = {
      "t.json:2:62: A.Grumbler.mood: when it wakes: Grumbler: field \"mood\" is 1",
      // The copy the spawner makes wakes inside the spawner's wake: its line is the
      // template's Grumbler's, and the spawner keeps its own.
      "t.json:6:87: T.Grumbler.mood: when it wakes: Grumbler: field \"mood\" is 7",
      "t.json:3:50: B.Spawner: when it wakes: Spawner: done",
      "t.json:4:62: B.Grumbler.mood: when it wakes: Grumbler: field \"mood\" is -2",
      // Enabling comes after every component woke, and is placed the same way.
      "t.json:4:51: B.Grumbler: when it wakes: Grumbler enabled sulking",
      "(none): not from a component",
  };
  EXPECT_EQ(placed, expected);
}
