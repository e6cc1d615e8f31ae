#include "game/replay/ReplayPlayer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiScreen.h"
#include "game/common/GamePause.h"
#include "game/common/PlaySettings.h"
#include "game/common/Settings.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/replay/StateHash.h"

namespace {

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
  return text;
}

}  // namespace

// Hashes the replayed state where the recorder hashed the recorded one: at the end of each
// checkpoint's frame, and as the reload that ended the run begins.
class ReplayPlayer::Checks final : public engine::SceneSystem {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Record;
  Checks(engine::Scene& scene, ReplayPlayer& player) : _scene(scene), _player(player) {}

  uint32_t frame = 0;  // the frame that plays

  void LateFrame(float) override {
    if ((frame + 1) % Replay::kCheckpointFrames == 0) _player.Compare(frame, _hash(_scene));
  }
  void OnSceneClearing() override {
    if (frame + 1 == _player._replay.FrameCount() && !_player._finalAtReload) {
      _player._finalAtReload = _hash(_scene);
    }
  }

 private:
  engine::Scene& _scene;
  ReplayPlayer& _player;
  StateHash _hash;
};

std::string ReplayPlayer::Refusal(const Replay& replay, uint64_t contentHash) {
  if (replay.simulationVersion != Replay::kSimulationVersion) {
    return "recorded by simulation version " + std::to_string(replay.simulationVersion) + "; this build plays " +
           std::to_string(Replay::kSimulationVersion) + " (record it again with this build)";
  }
  if (replay.contentHash != contentHash) {
    return "recorded on other content (content hash " + Hex(replay.contentHash) + ", this content's is " +
           Hex(contentHash) + ")";
  }
  return "";
}

ReplayPlayer::ReplayPlayer(engine::Scene& scene, const Replay& replay) : _scene(scene), _replay(replay) {
  _checks = &scene.AddSystem<Checks>(scene, *this);
  GamePause::Of(scene).changed.Add([this](bool paused) { _replayedPauses.push_back({_next, paused}); });
}

void ReplayPlayer::Load(engine::Scene::Builder builder) {
  _scene.SetRunSeed(_replay.runSeed);
  if (!_replay.screens.empty()) _scene.screen() = {_replay.screens.front().width, _replay.screens.front().height};
  // The player's stored settings (here, a memory-only store's defaults) feed the play
  // settings first; the recorded ones go over them: before the load, for what reads a
  // setting as it wakes, and after it, over anything that set its own as it woke.
  Settings::Of(_scene);
  const auto applyFirstSettings = [&] {
    for (const Replay::Setting& s : _replay.settings) {
      if (s.frame == 0) PlaySettings::Of(_scene).Set(s.name, s.value);
    }
  };
  applyFirstSettings();
  _scene.Load(std::move(builder));
  applyFirstSettings();
  if (LevelController* level = LevelController::instance(_scene)) level->levelIndex = _replay.level;
}

void ReplayPlayer::ApplyBefore(uint32_t frame) {
  for (; _screen < _replay.screens.size() && _replay.screens[_screen].frame <= frame; ++_screen) {
    _scene.screen() = {_replay.screens[_screen].width, _replay.screens[_screen].height};
  }
  for (; _setting < _replay.settings.size() && _replay.settings[_setting].frame <= frame; ++_setting) {
    PlaySettings::Of(_scene).Set(_replay.settings[_setting].name, _replay.settings[_setting].value);
  }
  for (; _sync < _replay.syncs.size() && _replay.syncs[_sync].frame <= frame; ++_sync) {
    for (uint32_t i = 0; i < _replay.syncs[_sync].count; ++i) engine::PhysicsWorld::Of(_scene).SyncTransforms();
  }
  engine::Input& input = engine::Input::Of(_scene);
  for (; _input < _replay.inputs.size() && _replay.inputs[_input].frame <= frame; ++_input) {
    input.Inject(_replay.inputs[_input].event);
  }
}

void ReplayPlayer::Step() {
  if (Done()) return;
  const uint32_t frame = _next;
  ApplyBefore(frame);
  _checks->frame = frame;
  const double timeBefore = _scene.time().time;
  const int64_t framesBefore = _scene.time().frameCount;
  _scene.Frame(_replay.deltas[frame]);
  ++_next;
  // The level's line, read as the bot reads it: the time up to the game-over screen, the
  // counts once its card has counted them.
  if (_result) return;
  const MapManager* holder = MapManager::instance(_scene);
  if (!_startTime && holder && holder->running) {
    _startTime = timeBefore;
    _startFrame = framesBefore;
  }
  if (!_startTime) return;
  // Found once: a walk over the whole scene costs more than a frame.
  if (!_ui) _ui = _scene.FindObjectOfType<UiController>();
  if (!_celebration) _celebration = _scene.FindObjectOfType<FinishCelebration>();
  const UiController* ui = _ui.Get();
  if (!_over && ui && ui->gameover && ui->gameover->IsShown()) _over = AutoplayBot::ResultOf(_scene, *_startTime, _startFrame);
  if (_over) {
    const FinishCelebration* celebration = _celebration.Get();
    if (celebration && !celebration->Done()) return;
    _result = AutoplayBot::ResultOf(_scene, *_startTime, _startFrame);
    _result->seconds = _over->seconds;
    _result->frames = _over->frames;
    _result->finished = true;
    _finished = true;
  } else if (_replay.end == Replay::End::Timeout && _next + 1 == _replay.FrameCount()) {
    // The bot gave up after this frame, and its reload took the next.
    _result = AutoplayBot::ResultOf(_scene, *_startTime, _startFrame);
  }
}

void ReplayPlayer::Compare(uint32_t frame, uint64_t hash) {
  const auto recorded = std::find_if(_replay.checkpoints.begin(), _replay.checkpoints.end(),
                                     [&](const Replay::Checkpoint& c) { return c.frame == frame; });
  if (recorded == _replay.checkpoints.end()) {
    Differs(frame, "the recording was paused there, the replay was not");
  } else if (recorded->hash != hash) {
    const auto index = static_cast<size_t>(recorded - _replay.checkpoints.begin());
    Differs(frame, "checkpoint " + std::to_string(index + 1) + " of " + std::to_string(_replay.checkpoints.size()) +
                       ": recorded " + Hex(recorded->hash) + ", replayed " + Hex(hash));
  }
  _compared.push_back(frame);
}

void ReplayPlayer::Differs(std::optional<uint32_t> frame, const std::string& what) {
  // The first in the run: a later frame never replaces an earlier one, the end never a frame.
  if (!_outcome.firstDifference.empty()) {
    if (!frame || (_outcome.differingFrame && *_outcome.differingFrame <= *frame)) return;
  }
  _outcome.differingFrame = frame;
  _outcome.firstDifference = frame ? "frame " + std::to_string(*frame) + " (" + what + ")" : what;
}

ReplayPlayer::Outcome ReplayPlayer::Finish() {
  // Checkpoints the replay never reached (it paused where the recording did not).
  for (const Replay::Checkpoint& c : _replay.checkpoints) {
    if (c.frame < _next && std::find(_compared.begin(), _compared.end(), c.frame) == _compared.end()) {
      Differs(c.frame, "the replay was paused there, the recording was not");
    }
  }
  if (_replayedPauses != _replay.pauses) {
    for (size_t i = 0; i < std::max(_replayedPauses.size(), _replay.pauses.size()); ++i) {
      const bool same = i < _replayedPauses.size() && i < _replay.pauses.size() && _replayedPauses[i] == _replay.pauses[i];
      if (same) continue;
      const uint32_t frame = std::min(i < _replayedPauses.size() ? _replayedPauses[i].frame : UINT32_MAX,
                                      i < _replay.pauses.size() ? _replay.pauses[i].frame : UINT32_MAX);
      Differs(frame, "the recording and the replay paused or resumed at other frames");
      break;
    }
  }
  const bool atReload = _replay.end == Replay::End::Reload || _replay.end == Replay::End::Timeout;
  _outcome.finalHash = atReload && _finalAtReload ? *_finalAtReload : StateHash::Of(_scene);
  if (_outcome.finalHash != _replay.finalHash) {
    Differs(std::nullopt, "the final state: recorded " + Hex(_replay.finalHash) + ", replayed " + Hex(_outcome.finalHash));
  }
  AutoplayBot::LevelResult result =
      _result ? *_result : AutoplayBot::ResultOf(_scene, _startTime.value_or(_scene.time().time), _startTime ? _startFrame : _scene.time().frameCount);
  nlohmann::ordered_json line = nlohmann::ordered_json::parse(result.Json());
  if (!_finished && _replay.end != Replay::End::Timeout) line["ended"] = "stopped";
  _outcome.json = line.dump();
  return _outcome;
}
