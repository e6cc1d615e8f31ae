#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/LayerBits.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class GameObject;
class Scene;
}  // namespace engine
class FinishCelebration;
class InjuredPerson;
class UiController;

// A player for the headless game, driving it only as a person would: it taps the start
// button through the overlay, steers the runner with drags that reach it through the
// input controller, and once the game-over card has counted up to its totals it reports
// the level, reads it for a second and taps restart (CONTINUE) once that takes taps, which
// plays the next one. Call AfterFrame after every frame of the scene.
//
// Steering reads the track ahead lane by lane: for each sideways place it finds how far the
// way is clear of what the runner must not run into (solid obstacles and the hazards that
// hurt), which casualties it would catch on the way (those with clear way past them, to
// dodge what stands behind) and what helps it on (speed-up gates), and steers for the best
// place it can reach without crossing anything on the way.
class AutoplayBot {
 public:
  struct LevelResult {
    int level = -1;
    std::string name;
    int32_t seed = 0;
    uint32_t runSeed = 0;  // the scene load's run seed (its global random source)
    int held = 0;   // the casualties the level holds (its floors' crowds included)
    int saved = 0;  // on the stretcher at the finish
    int dead = 0;   // as the chaser counted them: the opening victim too
    int stars = 0;     // lit on the game-over card
    int thrown = 0;    // thrown off the stretcher by water
    int recaught = 0;  // catches of casualties that had been thrown off
    double seconds = 0.0;  // game time from the start button to the game-over screen
    long frames = 0;       // frames in that time
    bool finished = false;  // false: the level ran out of time
    // {"level":0,"name":"Warm-up","seed":101,"runSeed":7,"held":8,"saved":6,"dead":3,
    //  "thrown":2,"recaught":1,...,"ended":"finished"}
    std::string Json() const;
  };

  // What the scene's level came to: its counts, and the game time and frames since the
  // start button was tapped at `startTime` on frame `startFrame` (`finished` is left false).
  static LevelResult ResultOf(engine::Scene& scene, double startTime, int64_t startFrame);

  static constexpr float kLookAhead = 13.0f;     // metres of track the bot reads ahead
  // Metres the runner reaches behind its origin and to each side, where it has no trigger
  // to read them from (the hazards feel the runner by its trigger): the way it reads starts
  // there.
  static constexpr float kRunnerBack = 1.6f;
  static constexpr float kRunnerSide = 0.65f;
  // Metres it keeps free beside the runner's reach: the runner turns as it steers, and its
  // trigger then reaches further to the side.
  static constexpr float kSideMargin = 0.2f;
  static constexpr float kLaneStep = 0.2f;       // metres between the sideways places it weighs
  static constexpr float kCatchReach = 0.55f;    // metres sideways within which a casualty is caught
  static constexpr float kDecisionSeconds = 0.1f;
  // Game seconds it looks at the game-over screen before it taps restart, as a person reads
  // the result (and as a window shows it to whoever watches).
  static constexpr float kReadSeconds = 1.0f;
  static constexpr float kDragSeconds = 0.12f;
  static constexpr float kMinCatchAhead = 1.0f;  // metres: a casualty nearer than this is passed
  static constexpr float kClearPastCasualty = 4.0f;  // metres of clear way it wants beyond one
  // How much more a casualty that a throw sent ahead is worth than one standing where it
  // was placed: the bot goes back for what it lost.
  static constexpr float kThrownWorth = 2.0f;
  // Crossing to a lane, the runner passes each place on the way a little later: after the
  // bot's reaction (its decision and its drag), as the runner eases toward its target. Each
  // place must be clear for as far as the runner runs until then.
  static constexpr float kReactSeconds = 0.2f;

  // What the bot makes of something ahead on the track: AvoidCarrying is harmless to run
  // into with an empty stretcher, but takes away what is on it (water).
  enum class Sight { Avoid, AvoidCarrying, Seek, Ignore };
  // What lies ahead of the runner: a thing's sideways span and its near and far ends along
  // the track, in metres ahead of the runner.
  struct Thing {
    float xMin = 0.0f;
    float xMax = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    Sight sight = Sight::Avoid;
    bool casualty = false;
    float worth = 1.0f;  // a casualty's: more for one a throw sent ahead, whose way is known
  };
  // How one sideways place reads: how far it is clear, the casualties and the help on it
  // before that, and its worth (higher is better).
  struct Lane {
    float x = 0.0f;
    float clear = kLookAhead;
    int casualties = 0;
    int boosts = 0;
    float worth = 0.0f;
  };

  // `maxSeconds`: the game time a level may take from its start button before the bot
  // gives up on it, reports a timeout and goes on with the next level.
  AutoplayBot(engine::Scene& scene, double maxSeconds);

  // Taps restart after a game over (true) or leaves the game-over screen up (false).
  bool restart = true;
  // Steers (true), or never touches the track and lets the runner run down the middle, as
  // a careless player would (false).
  bool steer = true;

  // What the bot does after a frame; a result when a level has ended in it.
  std::optional<LevelResult> AfterFrame();

  // The sideways place (world x) the bot steers toward, as last chosen.
  float Aim() const { return _aim; }
  // The lanes as the last decision read them, left to right.
  const std::vector<Lane>& Lanes() const { return _lanes; }
  // What the bot makes of a collider among the level's obstacles, with something on the
  // stretcher (`carrying`) or not: barriers and solid obstacles are to avoid, gates and pads
  // that speed the runner up to seek, water to avoid while there is something to lose.
  static Sight SightOf(const engine::Collider& collider, bool carrying);

 private:
  // Counting: the game-over card shows and counts up to its totals.
  enum class Phase { WaitingForStart, Playing, Counting, Over };

  bool Tap(const engine::GameObject* button);
  void Steer();
  // Everything within kLookAhead ahead of `at` that the bot weighs.
  void LookAhead(const engine::Vector3& at, float halfWidth, bool carrying);
  // The lanes from -`limit` to `limit`, read from `_ahead`.
  void ReadLanes(float limit);
  engine::LayerMask ObstacleLayers() const;
  LevelResult Describe() const;

  engine::Scene& _scene;
  double _maxSeconds;
  Phase _phase = Phase::WaitingForStart;
  int _load = -1;  // the scene load the bot last acted on
  double _startTime = 0.0;
  double _overTime = 0.0;  // when the game-over screen showed
  LevelResult _over;       // the level's time to the game-over screen
  // The level's result once the card has counted up to its totals; none before.
  std::optional<LevelResult> CountedResult();
  const FinishCelebration* Celebration() const;
  mutable engine::Ref<FinishCelebration> _celebration;
  mutable int _celebrationLoad = -1;
  int64_t _startFrame = 0;
  double _nextDecision = 0.0;
  float _aim = 0.0f;
  float _reachBack = kRunnerBack;  // metres, from the runner's trigger at each decision
  float _sideClearance = kRunnerSide + kSideMargin;
  std::vector<Thing> _ahead;  // reused each decision
  std::vector<Lane> _lanes;
  const UiController* Ui() const;
  const std::vector<engine::Ref<InjuredPerson>>& Casualties() const;

  mutable engine::Ref<UiController> _ui;
  mutable int _uiLoad = -1;
  mutable std::vector<engine::Ref<InjuredPerson>> _casualties;
  mutable int _casualtiesLoad = -1;
  mutable engine::LayerMask _obstacleLayers;
  mutable int _layersLoad = -1;
};
