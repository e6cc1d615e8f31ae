#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "tests/game/content/DefaultContent.h"

namespace hazards_test {

// The default content with its first level cut down to one counted obstacle (the template
// `obstacle`, its count `count`, on the centre of piece 1) on a track `width` wide, checked
// as the game checks it and built once more into `scene`, not yet laid.
struct FloorLevel {
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  std::unique_ptr<testing_support::CheckedContent> checked;
  engine::Scene* scene = nullptr;
  LevelController* level = nullptr;
  int32_t seed = 0;

  // `edit` changes the texts before they are checked (a template's field, say).
  FloorLevel(const std::string& obstacle, int count, float width,
             const std::function<void(testing_support::ContentTexts&)>& edit = {}) {
    for (auto& object : texts.File("pieces.json")["objects"]) {
      if (!object.contains("components")) continue;
      for (auto& component : object["components"]) {
        if (component["type"] == "RunwayGenerator") component["fields"]["runWayWide"] = width;
      }
    }
    engine::Json& levels = texts.File("levels.json")["objects"][0]["components"][0]["fields"];
    // A narrower track has shorter pieces: the levels' water comes nearer their finish.
    levels["waterClearBeforeFinish"] = 0;
    engine::Json& first = levels["levelList"][0];
    seed = first["map"]["seed"].get<int32_t>();
    first["obstacleSetting"] = engine::Json::array(
        {{{"obj", obstacle},
          {"setting", {{"filterType", "Number"},
                       {"number", {{"index", 1}, {"postion", "Center"}, {"count", count}}}}}}});
    if (edit) edit(texts);
    checked = std::make_unique<testing_support::CheckedContent>(texts);
    scene = checked->scene.get();
    level = LevelController::instance(*scene);
  }

  // Lays the level as the game does when its scene starts.
  void Build() {
    level->levelIndex = 0;
    level->BuildLevel();
  }

  // The placed obstacle: the only child of the placer's container.
  engine::GameObject* Placed() const {
    ObstacleGenerator* placer = level ? level->obstacleCtrl.Get() : nullptr;
    engine::Transform* container = placer ? placer->transform().Find(ObstacleGenerator::TileName) : nullptr;
    return container && container->ChildCount() == 1 ? &container->GetChild(0)->gameObject() : nullptr;
  }
};

// The template's fields in a content file: the first component of `type` on the template
// `id`.
inline engine::Json& TemplateFields(testing_support::ContentTexts& texts, const std::string& file,
                                    const std::string& id, const std::string& type) {
  for (auto& t : texts.File(file)["templates"]) {
    if (t["id"] != id || !t.contains("components")) continue;
    for (auto& c : t["components"]) {
      if (c["type"] == type) return c["fields"];
    }
  }
  throw std::runtime_error("no " + type + " on " + id);
}

}  // namespace hazards_test
