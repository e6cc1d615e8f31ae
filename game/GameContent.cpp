#include "game/GameContent.h"

#include <cassert>
#include <new>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentOrigins.h"
#include "engine/content/WakeReport.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameTypes.h"
#include "game/ContentChecks.h"

GameContent GameContent::Load(const std::filesystem::path& folder) {
  GameContent result;
  engine::ContentLoader::Result loaded = engine::ContentLoader::LoadFolder(folder);
  result._content = std::move(loaded.content);
  result._problems = std::move(loaded.problems);
  result.Check(engine::ContentLoader::DisplayName(folder));
  return result;
}

GameContent GameContent::FromTexts(const std::vector<std::pair<std::string, std::string>>& files,
                                   const std::string& folder) {
  GameContent result;
  engine::ContentLoader::Result loaded = engine::ContentLoader::LoadTexts(files);
  result._content = std::move(loaded.content);
  result._problems = std::move(loaded.problems);
  result.Check(folder);
  return result;
}

void GameContent::Check(const std::string& folder) {
  try {
    if (_content) {
      // A scene of its own with a memory-only preference store: checking never touches
      // the player's progress, and laying levels leaves nothing in the scene that will be
      // played. Its wake report places what components refuse as they wake.
      engine::Scene scratch;
      auto& wakes = scratch.AddSystem<engine::WakeReport>();
      engine::ContentOrigins origins;
      engine::ContentProblems built;
      {
        engine::LogCapture log;
        wakes.Watch(log);
        built = engine::ContentBuilder::Build(*_content, GameTypes::Registry(), scratch, &origins);
        for (const engine::WakeReport::Line& line : wakes.Collect()) {
          built.push_back(line.component ? engine::WakeReport::ProblemFor(line, origins)
                                         : engine::ContentProblem{"", 0, 0, "", "when the scene wakes: " + line.text});
        }
      }
      _problems.insert(_problems.end(), built.begin(), built.end());
      // The game's checks read field values, which are only trustworthy once all of them
      // load.
      if (_problems.empty()) {
        _problems = ContentChecks::Run(scratch, origins);
        _warnings = ContentChecks::Warnings(scratch, origins);
      }
    }
  } catch (const std::bad_alloc&) {
    _problems.push_back({"", 0, 0, "", "out of memory while checking the content"});
  }
  for (engine::ContentProblems* list : {&_problems, &_warnings}) {
    for (engine::ContentProblem& problem : *list) {
      if (problem.file.empty()) problem.file = folder;
    }
  }
  engine::SortByPlace(_warnings);
  engine::SortByPlace(_problems);
  // Each stage stops looking at the limit; together they may have found more.
  if (_problems.size() >= engine::kMaxProblems) {
    _problems.resize(engine::kMaxProblems);
    _problems.push_back({folder, 0, 0, "",
                         "stopped looking after " + std::to_string(engine::kMaxProblems) +
                             " problems; mend these and check again"});
  }
}

void GameContent::PrintProblems(std::FILE* out) const {
  for (const engine::ContentProblem& problem : _problems) {
    std::fprintf(out, "%s\n", problem.ToString().c_str());
  }
}

void GameContent::PrintWarnings(std::FILE* out) const {
  for (const engine::ContentProblem& warning : _warnings) {
    std::fprintf(out, "warning: %s\n", warning.ToString().c_str());
  }
}

std::string GameContent::ProblemText() const {
  std::string text;
  for (const engine::ContentProblem& problem : _problems) text += problem.ToString() + "\n";
  return text;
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

uint64_t GameContent::Hash() const {
  uint64_t h = 14695981039346656037ull;
  const auto add = [&](std::string_view bytes) {
    for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    h = (h ^ 0xffu) * 1099511628211ull;  // ends each part, so that parts cannot run together
  };
  if (!_content) return h;
  for (const auto& document : _content->Documents()) {
    add(std::filesystem::path(document->DisplayName()).filename().string());
    add(document->Root().dump());
  }
  return h;
}
