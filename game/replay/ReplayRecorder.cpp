#include "game/replay/ReplayRecorder.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/common/GamePause.h"
#include "game/common/PlaySettings.h"
#include "game/common/Settings.h"
#include "game/flow/LevelController.h"
#include "game/replay/StateHash.h"

ReplayRecorder::ReplayRecorder(engine::Scene& scene, uint64_t contentHash)
    : _scene(scene), _contentHash(contentHash) {
  // A load that has already run frames is not recorded: its start is gone.
  if (scene.time().frameCount > 0) _load = scene.LoadCount();
  _syncsSeen = engine::PhysicsWorld::Of(scene).SyncsOutsideFrames();
  engine::Input::Of(scene).SetListener(this);
  PlaySettings::Of(scene).changed.Add([this](const std::string& name, double value) {
    if (_current) _current->settings.push_back({FrameNow(), name, value});
  });
  GamePause::Of(scene).changed.Add([this](bool paused) {
    if (_current) _current->pauses.push_back({FrameNow(), paused});
  });
}

ReplayRecorder& ReplayRecorder::Attach(engine::Scene& scene, uint64_t contentHash) {
  if (ReplayRecorder* recorder = scene.GetSystem<ReplayRecorder>()) return *recorder;
  return scene.AddSystem<ReplayRecorder>(scene, contentHash);
}

uint32_t ReplayRecorder::FrameNow() const {
  // Inside a frame, the input has made this frame's state already; between frames, what
  // happens now belongs to the next frame.
  const int64_t made = engine::Input::Of(_scene).FramesMade();
  const int64_t frame = engine::Scene::Current() == &_scene ? made - 1 : made;
  return static_cast<uint32_t>(std::max<int64_t>(frame - _base, 0));
}

void ReplayRecorder::Start() {
  Settings::Of(_scene);  // the player's stored settings feed theirs to the play settings
  _current.emplace();
  Replay& run = *_current;
  run.contentHash = _contentHash;
  run.runSeed = _scene.RunSeed();
  for (const auto& [name, value] : PlaySettings::Of(_scene).All()) run.settings.push_back({0, name, value});
  _timedOut = false;
}

void ReplayRecorder::BeginFrame(float) {
  // The input made this frame's state before (its stage comes first).
  const int64_t frame = engine::Input::Of(_scene).FramesMade() - 1;
  if (_scene.LoadCount() != _load) {
    _load = _scene.LoadCount();
    if (_current) End(Replay::End::Stop);  // a load that no reload ended (Scene::Load again)
    Start();
    _base = frame;
  }
  if (!_current) return;
  Replay& run = *_current;
  const auto local = static_cast<uint32_t>(frame - _base);
  size_t taken = 0;
  for (; taken < _heard.size() && _heard[taken].frame <= frame; ++taken) {
    // What came before the run began belongs to the run before it.
    if (_heard[taken].frame >= _base) {
      run.inputs.push_back({static_cast<uint32_t>(_heard[taken].frame - _base), _heard[taken].event});
    }
  }
  _heard.erase(_heard.begin(), _heard.begin() + static_cast<std::ptrdiff_t>(taken));
  const uint64_t syncs = engine::PhysicsWorld::Of(_scene).SyncsOutsideFrames();
  if (syncs > _syncsSeen) run.syncs.push_back({local, static_cast<uint32_t>(syncs - _syncsSeen)});
  _syncsSeen = syncs;
  run.deltas.push_back(_scene.time().askedDelta);
  const engine::Screen& screen = _scene.screen();
  if (run.screens.empty() || run.screens.back().width != screen.width || run.screens.back().height != screen.height) {
    run.screens.push_back({local, screen.width, screen.height});
  }
}

void ReplayRecorder::LateFrame(float) {
  if (!_current || _current->deltas.empty()) return;
  const uint32_t frame = _current->FrameCount() - 1;
  if ((frame + 1) % Replay::kCheckpointFrames == 0) _current->checkpoints.push_back({frame, _hash(_scene)});
}

void ReplayRecorder::OnSceneClearing() {
  if (_current) End(_timedOut ? Replay::End::Timeout : Replay::End::Reload);
  // What a query syncs from here on belongs to the next load's first frame.
  _syncsSeen = engine::PhysicsWorld::Of(_scene).SyncsOutsideFrames();
}

void ReplayRecorder::OnInputEvent(const engine::InputEvent& event, int64_t frame) {
  _heard.push_back({frame, event});
}

void ReplayRecorder::Finish(Replay::End end) {
  if (_current) End(end);
}

void ReplayRecorder::End(Replay::End end) {
  Replay run = std::move(*_current);
  _current.reset();
  run.end = end;
  run.finalHash = _hash(_scene);
  if (const LevelController* level = LevelController::instance(_scene)) {
    run.level = level->builtIndex >= 0 ? level->builtIndex : level->levelIndex;
  }
  // Settings set in the run's first frame before it began count from its start.
  std::stable_sort(run.settings.begin(), run.settings.end(),
                   [](const Replay::Setting& a, const Replay::Setting& b) { return a.frame < b.frame; });
  if (onRecorded) onRecorded(run);
}
