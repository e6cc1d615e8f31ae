// libFuzzer target over what a content folder goes through: load, build into a scratch
// scene and check (which builds every level and the scenery and wakes every template),
// then, for content that passes, the game's own first frame and a dump of the level built.
//
// An input is a content folder: its files in order, separated by NUL bytes, so that
// references across files are mutated too. The seed corpus is the default content (see
// scripts/fuzz.sh). A crash, a sanitizer report, a leak, a hang past libFuzzer's timeout or
// memory past its limit is a fault: every input must end with problems or a played frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/flow/LevelController.h"
#include "game/generation/LevelDump.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::pair<std::string, std::string>> files;
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= input.size();) {
    const size_t end = std::min(input.find('\0', start), input.size());
    files.emplace_back("f" + std::to_string(files.size()) + ".json", input.substr(start, end - start));
    start = end + 1;
  }

  engine::LogCapture quiet;  // problems are expected; only faults matter
  const GameContent content = GameContent::FromTexts(files);
  if (!content.Ok()) return 0;

  engine::Scene scene;
  content.ApplyLayers(scene);
  scene.Load(content.Builder());
  scene.Frame(1.0f / 60.0f);  // the first frame builds the level and the scenery
  if (LevelController* controller = LevelController::instance(scene);
      controller && controller->map && controller->obstacleCtrl && controller->builtIndex >= 0) {
    const LevelItem level = controller->levelList[static_cast<size_t>(controller->builtIndex)];
    (void)LevelDump::Write(controller->builtIndex, level, *controller->map, *controller->obstacleCtrl);
  }
  return 0;
}
