#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentBuilder.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/GameTypes.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// The default content's files, parsed, for tests that load it as it is or change a part.
struct ContentTexts {
  std::vector<std::pair<std::string, engine::Json>> files;  // ("content/levels.json", root)

  static ContentTexts Default() {
    ContentTexts texts;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "content")) {
      if (entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      texts.files.emplace_back("content/" + path.filename().string(),
                               engine::Json::parse(ReadFile(path)));
    }
    return texts;
  }

  engine::Json& File(const std::string& name) {
    for (auto& [fileName, root] : files) {
      if (fileName == "content/" + name) return root;
    }
    throw std::runtime_error("no content file " + name);
  }

  std::vector<std::pair<std::string, std::string>> Dumped() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, root] : files) out.emplace_back(name, root.dump(2));
    return out;
  }
};

// Content loaded, built into a scratch scene and checked, as the game does before it plays.
// `scene` holds the content built once more, as a game scene would before its first frame.
struct CheckedContent {
  std::shared_ptr<const engine::Content> content;
  engine::ContentProblems problems;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();

  explicit CheckedContent(const ContentTexts& texts) {
    const GameContent checked = GameContent::FromTexts(texts.Dumped());
    content = checked.Shared();
    problems = checked.Problems();
    if (content) engine::ContentBuilder::Build(*content, GameTypes::Registry(), *scene);
  }

  std::string ProblemText() const {
    std::string text;
    for (const auto& p : problems) text += p.ToString() + "\n";
    return text;
  }
};

// A game of the default content (or of changed texts) as it is played: loaded into a scene
// over a preference store of its own, on a phone's 720 × 1280 screen, before its first
// frame. Every load takes the same run seed (kRunSeed unless another is given), so a test
// plays the same game every time. Content that fails its checks fails the test.
struct PlayedGame {
  static constexpr uint32_t kRunSeed = 1;
  GameContent content;
  engine::PrefStore prefs;
  engine::Scene scene{&prefs};
  ScreenSize size{scene, 720, 1280};

  PlayedGame() : PlayedGame(GameContent::Load(SourceDir() / "content")) {}
  explicit PlayedGame(uint32_t runSeed)
      : PlayedGame(GameContent::Load(SourceDir() / "content"), runSeed) {}
  explicit PlayedGame(const ContentTexts& texts) : PlayedGame(GameContent::FromTexts(texts.Dumped())) {}
  explicit PlayedGame(GameContent loaded, uint32_t runSeed = kRunSeed) : content(std::move(loaded)) {
    EXPECT_TRUE(content.Ok()) << content.ProblemText();
    content.ApplyLayers(scene);
    scene.SetRunSeed(runSeed);
    scene.Load(content.Builder());
  }
};

}  // namespace testing_support
