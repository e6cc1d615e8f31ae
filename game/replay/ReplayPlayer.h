#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneSystem.h"
#include "game/bot/AutoplayBot.h"
#include "game/replay/Replay.h"

class FinishCelebration;
class UiController;

// Plays a replay back in a scene of its own: the same run seed, drawable size and play
// settings, the level the replay played, and then frame by frame the recorded inputs and
// frame lengths, comparing the state with the recorded one at every checkpoint and at the
// end. Headless unless the caller gives the scene a renderer before Load.
//
//   ReplayPlayer player(scene, replay);   // a scene over a memory-only preference store
//   player.Load(content.Builder());
//   while (!player.Done()) player.Step();
//   const ReplayPlayer::Outcome outcome = player.Finish();
class ReplayPlayer {
 public:
  // Why the replay cannot be played on content of hash `contentHash` by this build: other
  // content, another simulation version; empty when it can.
  static std::string Refusal(const Replay& replay, uint64_t contentHash);

  struct Outcome {
    // Empty when every checkpoint and the final state matched; else the first that did
    // not: "frame 329 (checkpoint 11 of 95): recorded 0x…, replayed 0x…".
    std::string firstDifference;
    std::optional<uint32_t> differingFrame;  // the frame of that checkpoint (none: the end)
    uint64_t finalHash = 0;                  // the replayed run's
    // The level's line as autoplay prints it; "ended" is "stopped" for a run that stopped
    // before its finish, other than by the bot's timeout.
    std::string json;
    bool Matched() const { return firstDifference.empty(); }
  };

  // `scene` has not been loaded yet; the replay outlives the player.
  ReplayPlayer(engine::Scene& scene, const Replay& replay);

  // Loads the scene with `builder` and makes the recorded level the one it builds.
  void Load(engine::Scene::Builder builder);
  bool Done() const { return _next >= _replay.FrameCount(); }
  // Plays the next recorded frame.
  void Step();
  // The frame Step plays next, and its length.
  uint32_t NextFrame() const { return _next; }
  double NextDelta() const { return Done() ? 0.0 : _replay.deltas[_next]; }
  Outcome Finish();

 private:
  class Checks;

  void ApplyBefore(uint32_t frame);
  void Compare(uint32_t frame, uint64_t hash);
  // Notes a difference at `frame` (none: the final state), keeping the earliest.
  void Differs(std::optional<uint32_t> frame, const std::string& what);

  engine::Scene& _scene;
  const Replay& _replay;
  Checks* _checks = nullptr;  // a system of the scene
  uint32_t _next = 0;
  size_t _input = 0, _screen = 0, _setting = 0, _sync = 0;
  Outcome _outcome;
  std::optional<uint64_t> _finalAtReload;
  std::vector<uint32_t> _compared;  // the checkpoint frames the replay hashed
  std::vector<Replay::Pause> _replayedPauses;
  // What the level came to, as the bot reads it: from the frame the game started in to
  // the frame its game-over screen showed.
  std::optional<double> _startTime;
  int64_t _startFrame = 0;
  std::optional<AutoplayBot::LevelResult> _over;    // as the game-over screen showed
  std::optional<AutoplayBot::LevelResult> _result;  // once its card had counted
  engine::Ref<UiController> _ui;
  engine::Ref<FinishCelebration> _celebration;
  bool _finished = false;
};
