#include "app/GameContent.h"

#include <cassert>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentOrigins.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameTypes.h"
#include "game/generation/ContentChecks.h"

GameContent GameContent::Load(const std::filesystem::path& folder) {
  GameContent result;
  engine::ContentLoader::Result loaded = engine::ContentLoader::LoadFolder(folder);
  result._content = std::move(loaded.content);
  result._problems = std::move(loaded.problems);
  if (!result._content) return result;

  // A scene of its own with a memory-only preference store: checking never touches the
  // player's progress, and laying levels leaves nothing in the scene that will be played.
  engine::Scene scratch;
  engine::ContentOrigins origins;
  engine::ContentProblems built;
  {
    // Components check what content gave them as they wake (a negative box size, say) and
    // report it in the error log: those are content problems too.
    engine::LogCapture log;
    built = engine::ContentBuilder::Build(*result._content, GameTypes::Registry(), scratch, &origins);
    for (const std::string& line : log.ErrorLines()) {
      built.push_back({engine::ContentLoader::DisplayName(folder), 0, 0, "",
                       "when the scene wakes: " + line});
    }
  }
  result._problems.insert(result._problems.end(), built.begin(), built.end());
  // The game's checks read field values, which are only trustworthy once all of them load.
  if (result._problems.empty()) result._problems = ContentChecks::Run(scratch, origins);
  engine::SortByPlace(result._problems);
  return result;
}

void GameContent::PrintProblems(std::FILE* out) const {
  for (const engine::ContentProblem& problem : _problems) {
    std::fprintf(out, "%s\n", problem.ToString().c_str());
  }
}

engine::Scene::Builder GameContent::Builder() const {
  assert(Ok() && "only checked content is played");
  std::shared_ptr<const engine::Content> content = _content;
  return [content](engine::Scene& scene) {
    engine::ContentProblems problems =
        engine::ContentBuilder::Build(*content, GameTypes::Registry(), scene);
    // Checked at load already; a problem now means the scene differs from the checked one.
    for (const engine::ContentProblem& problem : problems) engine::Log::Error(problem.ToString());
  };
}

void GameContent::ApplyLayers(engine::Scene& scene) const {
  if (_content) engine::PhysicsWorld::Of(scene).SetLayers(_content->Layers().Collisions());
}
