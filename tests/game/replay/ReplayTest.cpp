#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/bot/AutoplayBot.h"
#include "game/common/PlaySettings.h"
#include "game/common/Settings.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "tests/game/content/DefaultContent.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A level of the default game played by the bot with a recorder attached, up to the reload
// its CONTINUE tap makes: the replay of that run and the line the bot printed.
struct RecordedLevel {
  Replay replay;
  std::string line;
  uint64_t contentHash = 0;
};

// Frame lengths: a 60th of a second, or those `delta` gives frame by frame.
using FrameLengths = std::function<double(long frame)>;

RecordedLevel Record(int level, uint32_t runSeed, const std::function<void(testing_support::PlayedGame&, long)>& each = {},
                     const FrameLengths& delta = {}) {
  testing_support::PlayedGame game{runSeed};
  RecordedLevel recorded;
  recorded.contentHash = game.content.Hash();
  ReplayRecorder& recorder = ReplayRecorder::Attach(game.scene, recorded.contentHash);
  std::optional<Replay> done;
  recorder.onRecorded = [&](const Replay& r) {
    if (!done) done = r;
  };
  LevelController::instance(game.scene)->levelIndex = level;
  AutoplayBot bot(game.scene, 200.0);
  for (long frame = 0; frame < (delta ? 250L : 60L * 200) && !done; ++frame) {
    if (each) each(game, frame);
    game.scene.Frame(delta ? delta(frame) : kFrame);
    if (const auto result = bot.AfterFrame()) recorded.line = result->Json();
  }
  if (!done && delta) recorder.Finish(Replay::End::Stop);
  EXPECT_TRUE(done) << "the run ended with the CONTINUE reload";
  if (done) recorded.replay = *done;
  return recorded;
}

ReplayPlayer::Outcome Play(const Replay& replay) {
  const GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  engine::PrefStore prefs;
  engine::Scene scene(&prefs);
  content.ApplyLayers(scene);
  ReplayPlayer player(scene, replay);
  player.Load(content.Builder());
  while (!player.Done()) player.Step();
  return player.Finish();
}

}  // namespace

// A level the bot played, written to bytes and read back, plays back to every recorded
// state and prints the line the bot printed.
TEST(Replay, ARecordedLevelPlaysBackToItsStatesAndItsLine) {
  const RecordedLevel recorded = Record(0, 7);
  const Replay& replay = recorded.replay;
  EXPECT_EQ(replay.level, 0);
  EXPECT_EQ(replay.runSeed, 7u);
  EXPECT_EQ(replay.end, Replay::End::Reload);
  EXPECT_GT(replay.FrameCount(), 600u);
  EXPECT_EQ(replay.checkpoints.size(), replay.FrameCount() / Replay::kCheckpointFrames);
  EXPECT_GT(replay.inputs.size(), 4u) << "START, the drags, CONTINUE";
  ASSERT_FALSE(replay.screens.empty());
  EXPECT_EQ(replay.screens[0].width, 720);

  std::string error;
  const std::optional<Replay> read = Replay::Decode(replay.Encode(), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, replay);
  EXPECT_EQ(ReplayPlayer::Refusal(*read, recorded.contentHash), "");

  const ReplayPlayer::Outcome outcome = Play(*read);
  EXPECT_TRUE(outcome.Matched()) << outcome.firstDifference;
  EXPECT_EQ(outcome.finalHash, replay.finalHash);
  EXPECT_EQ(outcome.json, recorded.line);
}

// One drag made longer, so that it moves the steering target further: the replay parts from
// the recording at the first checkpoint after it.
TEST(Replay, AChangedDragIsFoundWithinACheckpointOfIt) {
  Replay replay = Record(1, 7).replay;
  // The first drag's moves once the runner runs (the taps on START come before, and press
  // and release in one frame).
  size_t press = 0;
  for (size_t i = 0; i < replay.inputs.size(); ++i) {
    if (replay.inputs[i].event.kind == engine::InputEvent::Kind::PointerDown && replay.inputs[i].frame > 300) {
      press = i;
      break;
    }
  }
  ASSERT_GT(press, 0u) << "a drag while the runner runs";
  uint32_t changed = 0;
  for (size_t i = press + 1; i < replay.inputs.size(); ++i) {
    engine::InputEvent& e = replay.inputs[i].event;
    if (e.kind == engine::InputEvent::Kind::PointerDown) break;
    if (changed == 0) changed = replay.inputs[i].frame;
    e.position.x += 150.0f;
  }
  ASSERT_GT(changed, 0u);
  const ReplayPlayer::Outcome outcome = Play(replay);
  ASSERT_FALSE(outcome.Matched());
  ASSERT_TRUE(outcome.differingFrame) << outcome.firstDifference;
  EXPECT_GE(*outcome.differingFrame, changed);
  EXPECT_LT(*outcome.differingFrame, changed + Replay::kCheckpointFrames) << outcome.firstDifference;
}

// The settings that change play are kept from the start and at each change: with "autoPause"
// off the focus lost mid-run pauses nothing, and the replay, where it is off too, does not
// pause either; the player's steering sensitivity, changed mid-run, steers the replay too.
TEST(Replay, PlaySettingsAndPausesArePlayedBackAsRecorded) {
  const RecordedLevel recorded = Record(0, 3, [](testing_support::PlayedGame& game, long frame) {
    if (frame == 0) PlaySettings::Of(game.scene).Set(PlaySettings::kAutoPause, 0.0);
    if (frame == 300) Settings::Of(game.scene).SetSensitivity(2.0f);
    if (frame == 400) engine::Input::Of(game.scene).PushFocusLost();
    if (frame == 420) PlaySettings::Of(game.scene).Set(PlaySettings::kAutoPause, 1.0);
    if (frame == 440) engine::Input::Of(game.scene).PushFocusLost();
    if (frame == 460) engine::Input::Of(game.scene).PushKeyDown(engine::Key::Escape);
  });
  const Replay& replay = recorded.replay;
  std::vector<Replay::Setting> autoPause;
  for (const Replay::Setting& s : replay.settings) {
    if (s.name == PlaySettings::kAutoPause) autoPause.push_back(s);
  }
  ASSERT_EQ(autoPause.size(), 2u);
  EXPECT_EQ(autoPause[0].frame, 0u);
  EXPECT_EQ(autoPause[0].value, 0.0);
  EXPECT_EQ(autoPause[1].value, 1.0);
  ASSERT_EQ(replay.settings.size(), 4u) << "and the steering sensitivity from the start, and its change";
  EXPECT_EQ(replay.settings[1].name, PlaySettings::kSteeringSensitivity);
  EXPECT_EQ(replay.settings[1].frame, 0u);
  EXPECT_EQ(replay.settings[1].value, 1.0);
  EXPECT_EQ(replay.settings[2].name, PlaySettings::kSteeringSensitivity);
  EXPECT_EQ(replay.settings[2].frame, 300u);
  EXPECT_EQ(replay.settings[2].value, 2.0);
  ASSERT_EQ(replay.pauses.size(), 2u) << "paused by the second focus lost, resumed by Escape";
  EXPECT_TRUE(replay.pauses[0].paused);
  const ReplayPlayer::Outcome outcome = Play(replay);
  EXPECT_TRUE(outcome.Matched()) << outcome.firstDifference;

  Replay withoutSettings = replay;
  withoutSettings.settings.clear();
  EXPECT_FALSE(Play(withoutSettings).Matched()) << "the first focus lost pauses without the setting";
}

// A window on a loaded machine: frames of 10 to 310 ms, several physics steps each. The
// bot's look ahead brings the physics world up to date between frames, which changes how
// the next step goes when code moved things since the last one; the replay does the same
// between the same frames, and reaches the same states.
TEST(Replay, SlowFramesWithTheBotsLookAheadPlayBack) {
  uint32_t noise = 12345;
  const RecordedLevel recorded = Record(9, 5, {}, [&](long) {
    noise = noise * 1103515245u + 12345u;
    return static_cast<float>(0.01 + static_cast<double>((noise >> 16) % 1000) / 1000.0 * 0.3);
  });
  const Replay& replay = recorded.replay;
  EXPECT_FALSE(replay.syncs.empty());
  const ReplayPlayer::Outcome outcome = Play(replay);
  EXPECT_TRUE(outcome.Matched()) << outcome.firstDifference;
  Replay withoutSyncs = replay;
  withoutSyncs.syncs.clear();
  EXPECT_FALSE(Play(withoutSyncs).Matched()) << "the syncs between frames change the run";
}

// What this build cannot play is refused with a line that says why: another simulation,
// other content, a newer format, a truncated or corrupted file.
TEST(Replay, WhatCannotBePlayedIsRefusedWithTheReason) {
  const RecordedLevel recorded = Record(0, 7);
  Replay other = recorded.replay;
  other.simulationVersion += 1;
  EXPECT_NE(ReplayPlayer::Refusal(other, recorded.contentHash).find("simulation version"), std::string::npos);
  EXPECT_NE(ReplayPlayer::Refusal(recorded.replay, recorded.contentHash ^ 1).find("other content"), std::string::npos);

  std::string bytes = recorded.replay.Encode();
  std::string error;
  std::string newer = bytes;
  newer[4] = static_cast<char>(Replay::kFormatVersion + 1);
  EXPECT_FALSE(Replay::Decode(newer, &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  EXPECT_FALSE(Replay::Decode("PNG\x89 not a replay", &error));
  EXPECT_NE(error.find("not a replay"), std::string::npos) << error;

  // Cut anywhere, the file is refused (never read past its end).
  for (size_t length = 0; length < bytes.size(); ++length) {
    error.clear();
    ASSERT_FALSE(Replay::Decode(std::string_view(bytes).substr(0, length), &error)) << length;
    ASSERT_FALSE(error.empty()) << length;
  }
  // A byte changed anywhere gives a replay or a reason, never a crash; changed in a record's
  // tag, it is refused.
  size_t refused = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string bad = bytes;
    bad[i] = static_cast<char>(bad[i] ^ 0x5A);
    error.clear();
    if (!Replay::Decode(bad, &error)) {
      EXPECT_FALSE(error.empty());
      ++refused;
    }
  }
  EXPECT_GT(refused, bytes.size() / 10);
  std::string tagged = bytes;
  tagged[4 + 2 + 4 + 8 + 4 + 4 + 1 + 4 + 8] = static_cast<char>(0x7E);  // the first record's tag
  EXPECT_FALSE(Replay::Decode(tagged, &error));
  EXPECT_NE(error.find("unknown record 0x7e"), std::string::npos) << error;
}
