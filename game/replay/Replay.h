#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

// A recorded run of one level, from its load to its end: what it started from, how long
// each frame was and what reached the game before it, and the state it reached every
// kCheckpointFrames frames and at the end. Played back from the same content by the same
// simulation, it reaches the same states (ReplayPlayer). The file format is described in
// docs/replay.md.
struct Replay {
  // The layout of the file; a reader takes this version and older ones. 2 added the
  // world's syncs between frames.
  static constexpr uint16_t kFormatVersion = 2;
  // Raised with every change that moves a recorded run's states: the physics and its
  // settings, a behaviour's arithmetic, what the state hash reads. Replays of another
  // version are refused, and the committed ones are recorded again
  // (scripts/record-replays.sh).
  static constexpr uint32_t kSimulationVersion = 2;
  static constexpr int kCheckpointFrames = 30;
  // Larger files are refused before they are read.
  static constexpr size_t kMaxFileSize = size_t{64} << 20;
  // About 19 hours at 60 frames a second: more is a corrupt count, not a run.
  static constexpr uint32_t kMaxFrames = uint32_t{1} << 22;

  // How the recorded run ended.
  enum class End : uint8_t {
    Reload,   // the scene was built again (CONTINUE, restart): the final state is the last
              // frame's, before the reload took everything
    Stop,     // the app stopped (quit, the end of its time): the state after the last frame
    Timeout,  // the bot gave up on the level (it reloads, as Reload)
    Error,    // an internal error stopped the game during the last frame
  };

  struct Input {
    uint32_t frame = 0;  // taken in before this frame
    engine::InputEvent event;
    friend bool operator==(const Input&, const Input&) = default;
  };
  struct Screen {
    uint32_t frame = 0;  // from this frame on
    int width = 0;
    int height = 0;
    friend bool operator==(const Screen&, const Screen&) = default;
  };
  struct Setting {
    uint32_t frame = 0;  // from this frame on
    std::string name;
    double value = 0.0;
    friend bool operator==(const Setting&, const Setting&) = default;
  };
  // The physics world brought up to date between the frame before and this one, by a query
  // from outside the game (the bot's look ahead): `count` times.
  struct Sync {
    uint32_t frame = 0;
    uint32_t count = 0;
    friend bool operator==(const Sync&, const Sync&) = default;
  };
  struct Checkpoint {
    uint32_t frame = 0;  // the state at the end of this frame
    uint64_t hash = 0;
    friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
  };
  struct Pause {
    uint32_t frame = 0;  // paused or resumed during this frame
    bool paused = false;
    friend bool operator==(const Pause&, const Pause&) = default;
  };

  uint16_t formatVersion = kFormatVersion;
  uint32_t simulationVersion = kSimulationVersion;
  uint64_t contentHash = 0;  // of the content it was played on (GameContent::Hash)
  int32_t level = -1;        // the level index it played
  uint32_t runSeed = 0;
  End end = End::Stop;
  uint64_t finalHash = 0;
  std::vector<double> deltas;  // each frame's length in seconds, as the frame was asked to run
  std::vector<Input> inputs;   // in the order the input took them in
  std::vector<Screen> screens;  // the drawable size, the first at frame 0
  std::vector<Setting> settings;  // the play settings at frame 0, then each change
  std::vector<Sync> syncs;
  std::vector<Checkpoint> checkpoints;
  std::vector<Pause> pauses;

  uint32_t FrameCount() const { return static_cast<uint32_t>(deltas.size()); }

  // The file's bytes.
  std::string Encode() const;
  // The replay in `bytes`; none, with the reason in `error` (one line: what is wrong and
  // where), when they are not a replay this build can read: another kind of file, a newer
  // format, a truncated or corrupted file. Never throws.
  static std::optional<Replay> Decode(std::string_view bytes, std::string* error);

  friend bool operator==(const Replay&, const Replay&) = default;
};
