#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayPlayer.h"
#include "tests/support/TempDir.h"

// The committed replays (the bot through a level and on through CONTINUE, a careless run,
// a window run with the wall clock's frame lengths) play back to their recorded states.
// Natively they must; in the web build (another compiler and C library under the same
// physics) each also says whether it reached the same states, which it need not.
TEST(ReplayFixtures, EachCommittedReplayPlaysBackToItsStates) {
  const GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  ASSERT_TRUE(content.Ok());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::SourceDir() / "tests/game/replay/fixtures")) {
    if (entry.path().extension() == ".replay") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 3u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string error;
    const std::optional<Replay> replay = Replay::Decode(testing_support::ReadFile(file), &error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(ReplayPlayer::Refusal(*replay, content.Hash()), "")
        << "the simulation or the default content changed since it was recorded: run scripts/record-replays.sh";
    engine::PrefStore prefs;
    engine::Scene scene(&prefs);
    content.ApplyLayers(scene);
    ReplayPlayer player(scene, *replay);
    player.Load(content.Builder());
    while (!player.Done()) player.Step();
    const ReplayPlayer::Outcome outcome = player.Finish();
#ifdef __EMSCRIPTEN__
    std::printf("web build, %s: %s\n", file.filename().string().c_str(),
                outcome.Matched() ? "the recorded states, to the last bit"
                                  : ("parts from the native recording at " + outcome.firstDifference).c_str());
#else
    EXPECT_TRUE(outcome.Matched()) << outcome.firstDifference;
#endif
  }
}
