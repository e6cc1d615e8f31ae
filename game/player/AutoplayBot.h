#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class InjuredPerson;
class UiController;

// A player for the headless game, driving it only as a person would: it taps the start
// button through the overlay, steers the runner with drags that reach it through the
// input controller (toward the nearest casualty ahead whose way is clear, else away from
// the obstacles ahead), and once the game-over screen shows it
// reports the level and taps restart, which plays the next one. Call AfterFrame after
// every frame of the scene.
class AutoplayBot {
 public:
  struct LevelResult {
    int level = -1;
    std::string name;
    int32_t seed = 0;
    int saved = 0;
    int dead = 0;
    double seconds = 0.0;  // game time from the start button to the game-over screen
    long frames = 0;       // frames in that time
    bool finished = false;  // false: the level ran out of time
    // {"level":0,"name":"1 Warm-up","seed":101,...,"ended":"finished"}
    std::string Json() const;
  };

  static constexpr float kLookAhead = 13.0f;     // metres of track the bot reads ahead
  static constexpr float kSideClearance = 0.6f;  // half the width it keeps free, metres
  static constexpr float kDecisionSeconds = 0.1f;
  static constexpr float kDragSeconds = 0.12f;
  static constexpr float kMinCatchAhead = 1.0f;  // metres: a casualty nearer than this is passed
  static constexpr float kClearPastCasualty = 4.0f;  // metres of clear way it wants beyond one

  // `maxSeconds`: the game time a level may take from its start button before the bot
  // gives up on it, reports a timeout and goes on with the next level.
  AutoplayBot(engine::Scene& scene, double maxSeconds);

  // Taps restart after a game over (true) or leaves the game-over screen up (false).
  bool restart = true;

  // What the bot does after a frame; a result when a level has ended in it.
  std::optional<LevelResult> AfterFrame();

  // The sideways place (world x) the bot steers toward, as last chosen.
  float Aim() const { return _aim; }

 private:
  enum class Phase { WaitingForStart, Playing, Over };

  bool Tap(const engine::GameObject* button);
  void Steer();
  // The distance ahead of `z` to the first obstacle across x ± kSideClearance; kLookAhead
  // when the way is clear.
  float Clearance(float x, float z) const;
  // The sideways place of the nearest standing casualty ahead whose way is clear, within
  // ± `limit`; none when there is none.
  std::optional<float> CasualtyAhead(const engine::Vector3& at, float limit) const;
  // The sideways place with the longest clear way ahead.
  float ClearestWay(const engine::Vector3& at, float limit) const;
  engine::LayerMask ObstacleLayers() const;
  LevelResult Describe() const;

  engine::Scene& _scene;
  double _maxSeconds;
  Phase _phase = Phase::WaitingForStart;
  int _load = -1;  // the scene load the bot last acted on
  double _startTime = 0.0;
  int64_t _startFrame = 0;
  double _nextDecision = 0.0;
  float _aim = 0.0f;
  const UiController* Ui() const;
  const std::vector<engine::Ref<InjuredPerson>>& Casualties() const;

  mutable engine::Ref<UiController> _ui;
  mutable int _uiLoad = -1;
  mutable std::vector<engine::Ref<InjuredPerson>> _casualties;
  mutable int _casualtiesLoad = -1;
  mutable engine::LayerMask _obstacleLayers;
  mutable int _layersLoad = -1;
};
