#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/scene/SceneSystem.h"
#include "game/replay/Replay.h"
#include "game/replay/StateHash.h"

namespace engine {
class Scene;
}

// Records every run of a scene, one replay a load: from the load's first frame to the
// reload that ends it (CONTINUE, a restart), or to Finish. It keeps each frame's length,
// every input event the input takes in (whatever sent it: the window, the bot's scripts),
// the drawable size and the play settings (PlaySettings) at the start and at each change,
// the physics world's syncs between frames (queries from outside the game), the pauses, and the state hash every Replay::kCheckpointFrames frames and at the end.
//
// Attach it before the scene's first load. It costs a few writes a frame, and a walk of the
// scene for each checkpoint.
class ReplayRecorder final : public engine::SceneSystem, public engine::InputListener {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Record;

  ReplayRecorder(engine::Scene& scene, uint64_t contentHash);

  // Adds a recorder to the scene (the one it has, when it has one).
  static ReplayRecorder& Attach(engine::Scene& scene, uint64_t contentHash);

  // Hears each replay as its run ends: at a reload, or at Finish.
  std::function<void(const Replay&)> onRecorded;

  // The run that plays ends now, as `end` says (the app stops, the game met an internal
  // error): its state is hashed as it stands, and `onRecorded` hears it. Nothing when no
  // run is being recorded.
  void Finish(Replay::End end);
  // The run that plays ends as a timeout (the bot gave up; its reload follows).
  void MarkTimeout() { _timedOut = true; }
  // Whether a run is being recorded.
  bool Recording() const { return _current.has_value(); }

  void BeginFrame(float dt) override;
  void LateFrame(float dt) override;
  void OnSceneClearing() override;
  void OnInputEvent(const engine::InputEvent& event, int64_t frame) override;

 private:
  struct Heard {
    int64_t frame = 0;  // the input's frame count: the frame that applies it
    engine::InputEvent event;
  };
  void Start();
  void End(Replay::End end);
  uint32_t FrameNow() const;  // the current frame of the run

  engine::Scene& _scene;
  uint64_t _contentHash;
  std::optional<Replay> _current;
  int _load = -1;          // the scene load the current run is of
  int64_t _base = 0;       // the input's frame count at the run's first frame
  bool _timedOut = false;
  uint64_t _syncsSeen = 0;  // the physics world's syncs outside frames, as last counted
  StateHash _hash;          // the checkpoints' hash, keeping the objects it hashes
  std::vector<Heard> _heard;  // taken in, not yet given to a run
};
