#include "game/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/hazards/ObstacleHitBack.h"
#include "game/hazards/ObstacleSpeedUp.h"
#include "game/hazards/ObstacleSwitchToSky.h"
#include "game/player/PlayerController.h"

namespace {

// "X 3" → 3; anything else → 0.
int CountOf(const engine::UiLabel* label) {
  if (!label) return 0;
  int count = 0;
  return std::sscanf(label->text.c_str(), "X %d", &count) == 1 ? count : 0;
}

bool Shown(const engine::Ref<engine::UiScreen>& screen) {
  const engine::UiScreen* s = screen.Get();
  return s && s->IsShown();
}

}  // namespace

std::string AutoplayBot::LevelResult::Json() const {
  nlohmann::ordered_json line;
  line["level"] = level;
  line["name"] = name;
  line["seed"] = seed;
  line["runSeed"] = runSeed;
  line["held"] = held;
  line["saved"] = saved;
  line["dead"] = dead;
  line["stars"] = stars;
  line["thrown"] = thrown;
  line["recaught"] = recaught;
  line["seconds"] = std::round(seconds * 100.0) / 100.0;
  line["frames"] = frames;
  line["ended"] = finished ? "finished" : "timeout";
  return line.dump();
}

AutoplayBot::AutoplayBot(engine::Scene& scene, double maxSeconds) : _scene(scene), _maxSeconds(maxSeconds) {}

bool AutoplayBot::Tap(const engine::GameObject* button) {
  if (!button) return false;
  const std::optional<engine::PixelRect> rect = engine::Overlay::Of(_scene).RectOf(*button);
  if (!rect || rect->Empty()) return false;
  engine::Input::Of(_scene).Play(engine::PointerScript().Tap(0.0f, rect->Center()));
  return true;
}

AutoplayBot::LevelResult AutoplayBot::Describe() const { return ResultOf(_scene, _startTime, _startFrame); }

AutoplayBot::LevelResult AutoplayBot::ResultOf(engine::Scene& scene, double startTime, int64_t startFrame) {
  LevelResult result;
  result.runSeed = scene.RunSeed();
  if (const LevelController* level = LevelController::instance(scene)) result.level = level->builtIndex;
  if (const MapManager* holder = MapManager::instance(scene); holder && holder->nowLevel) {
    result.name = holder->nowLevel->levelname;
    result.seed = holder->nowLevel->map.seed;
  }
  if (const UiController* ui = scene.FindObjectOfType<UiController>()) {
    result.held = std::max(ui->HeldCasualties(), 0);
    result.saved = CountOf(ui->live.Get());
    result.dead = CountOf(ui->dead.Get());
    // The stars lit on the card, as a player counts them.
    for (const engine::Ref<engine::UiLabel>& star : ui->stars) {
      const engine::UiLabel* label = star.Get();
      if (label && label->opacity > 0.5f && label->color == ui->starEarned) ++result.stars;
    }
  }
  if (const PlayerController* runner = PlayerController::instance(scene)) {
    result.thrown = runner->Thrown();
    result.recaught = runner->Recaught();
  }
  result.seconds = scene.time().time - startTime;
  result.frames = static_cast<long>(scene.time().frameCount - startFrame);
  return result;
}

std::optional<AutoplayBot::LevelResult> AutoplayBot::AfterFrame() {
  // A reload (the restart button) starts the next level from its start screen.
  if (_scene.LoadCount() != _load) {
    _load = _scene.LoadCount();
    _phase = Phase::WaitingForStart;
  }
  const UiController* ui = Ui();
  if (!ui) return std::nullopt;
  engine::Input& input = engine::Input::Of(_scene);

  switch (_phase) {
    case Phase::WaitingForStart: {
      const MapManager* holder = MapManager::instance(_scene);
      if (!holder || !holder->nowLevel || !Shown(ui->gamestart) || input.IsScriptPlaying()) break;
      if (const engine::UiButton* start = ui->gameStartBtn.Get(); start && Tap(&start->gameObject())) {
        _phase = Phase::Playing;
        _startTime = _scene.time().time;
        _startFrame = _scene.time().frameCount;
        _nextDecision = 0.0;
        _aim = 0.0f;
      }
      break;
    }
    case Phase::Playing: {
      if (Shown(ui->gameover)) {
        // The card counts up to its totals: they are read once it has.
        _phase = Phase::Counting;
        _overTime = _scene.time().time;
        _over = Describe();
        _over.finished = true;
        return CountedResult();
      }
      if (_scene.time().time - _startTime > _maxSeconds) {
        LevelResult result = Describe();
        input.StopScript();
        // Given up on: on to the next level, as the game-over screen would have.
        if (LevelController* level = LevelController::instance(_scene)) level->LevelUp();
        _scene.RequestReload();
        _phase = Phase::Over;
        return result;
      }
      if (steer) Steer();
      break;
    }
    case Phase::Counting:
      return CountedResult();
    case Phase::Over: {
      if (!restart || !Shown(ui->gameover) || input.IsScriptPlaying()) break;
      if (_scene.time().time - _overTime < kReadSeconds) break;  // reading the result
      const FinishCelebration* celebration = Celebration();
      if (celebration && !celebration->ContinueTakesTaps()) break;
      if (const engine::UiButton* again = ui->gameResetBtn.Get()) Tap(&again->gameObject());
      break;
    }
  }
  return std::nullopt;
}

std::optional<AutoplayBot::LevelResult> AutoplayBot::CountedResult() {
  const FinishCelebration* celebration = Celebration();
  if (celebration && !celebration->Done()) return std::nullopt;
  _phase = Phase::Over;
  // What the card says once it has counted; the time is the card's.
  LevelResult result = Describe();
  result.finished = true;
  result.seconds = _over.seconds;
  result.frames = _over.frames;
  return result;
}

const FinishCelebration* AutoplayBot::Celebration() const {
  if (_celebrationLoad != _scene.LoadCount()) {
    _celebrationLoad = _scene.LoadCount();
    _celebration = _scene.FindObjectOfType<FinishCelebration>();
  }
  return _celebration.Get();
}

const UiController* AutoplayBot::Ui() const {
  // Found once a load: a walk over the whole scene every frame costs more than the frame.
  if (!_ui || _uiLoad != _scene.LoadCount()) {
    _ui = _scene.FindObjectOfType<UiController>();
    _uiLoad = _ui ? _scene.LoadCount() : -1;
  }
  return _ui.Get();
}

const std::vector<engine::Ref<InjuredPerson>>& AutoplayBot::Casualties() const {
  // The level's casualties are all placed when it is built, before its first frame.
  if (_casualtiesLoad != _scene.LoadCount()) {
    _casualtiesLoad = _scene.LoadCount();
    _casualties.clear();
    std::vector<InjuredPerson*> found;
    for (engine::Transform* root : _scene.Roots()) root->gameObject().GetComponentsInChildren(found, true);
    _casualties.assign(found.begin(), found.end());
  }
  return _casualties;
}

engine::LayerMask AutoplayBot::ObstacleLayers() const {
  // The layers the level's obstacles stand on, read once per load from what was placed.
  if (_layersLoad == _scene.LoadCount()) return _obstacleLayers;
  _layersLoad = _scene.LoadCount();
  _obstacleLayers = {};
  const ObstacleGenerator* placer = _scene.FindObjectOfType<ObstacleGenerator>();
  const engine::Transform* container = placer ? placer->transform().Find(ObstacleGenerator::TileName) : nullptr;
  if (!container) return _obstacleLayers;
  container->ForEachDescendant([&](engine::Transform& t) {
    // Casualties stand among the obstacles, but they are what the bot runs for.
    if (t.gameObject().GetComponentInParent<InjuredPerson>()) return;
    if (t.gameObject().GetComponent<engine::Collider>()) _obstacleLayers.bits |= 1u << (t.gameObject().Layer() & 31);
  });
  return _obstacleLayers;
}

AutoplayBot::Sight AutoplayBot::SightOf(const engine::Collider& collider, bool carrying) {
  const engine::GameObject& object = collider.gameObject();
  if (object.GetComponentInParent<ObstacleHitBack>()) return Sight::Avoid;
  // Water throws what the stretcher carries; with nothing on it, it is only a splash.
  if (object.GetComponentInParent<ObstacleSwitchToSky>()) return carrying ? Sight::Avoid : Sight::AvoidCarrying;
  if (object.GetComponentInParent<ObstacleSpeedUp>()) return Sight::Seek;
  // A solid obstacle stops the runner; a trigger that no hazard listens on does nothing.
  return collider.IsTrigger() ? Sight::Ignore : Sight::Avoid;
}

namespace {

// The world-space box around a collider, as the corners of its shape place it.
void SpanOf(const engine::Collider& collider, engine::Vector3& lo, engine::Vector3& hi) {
  const engine::ColliderShape shape = collider.Shape();
  engine::Vector3 half(0.5f);
  switch (shape.kind) {
    case engine::ColliderShape::Kind::Box: half = shape.size * 0.5f; break;
    case engine::ColliderShape::Kind::Sphere: half = engine::Vector3(shape.radius); break;
    case engine::ColliderShape::Kind::Capsule:
      half = engine::Vector3(shape.radius);
      half[shape.direction] = std::max(shape.radius, shape.height * 0.5f);
      break;
  }
  const engine::Transform& t = collider.transform();
  lo = engine::Vector3(std::numeric_limits<float>::infinity());
  hi = -lo;
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vector3 local(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                corner & 4 ? half.z : -half.z);
    const engine::Vector3 p = t.TransformPoint(shape.center + local);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

}  // namespace

void AutoplayBot::LookAhead(const engine::Vector3& at, float halfWidth, bool carrying) {
  _ahead.clear();
  const engine::LayerMask mask = ObstacleLayers();
  if (mask.bits != 0) {
    // Above the floors (a floor under the way is ground, not an obstacle) and below a gate's bar.
    constexpr float kLow = 0.3f;
    constexpr float kHigh = 1.9f;
    std::vector<engine::Collider*> hits;
    engine::PhysicsWorld::Of(_scene).OverlapBox(
        {0.0f, (kLow + kHigh) * 0.5f, at.z + (kLookAhead - _reachBack) * 0.5f},
        {halfWidth + 1.0f, (kHigh - kLow) * 0.5f, (kLookAhead + _reachBack) * 0.5f},
        engine::math::Identity(), hits, mask, engine::QueryTriggers::Collide);
    for (const engine::Collider* collider : hits) {
      // Casualties stand among the obstacles, but they are what the bot runs for.
      if (collider->gameObject().GetComponentInParent<InjuredPerson>()) continue;
      const Sight sight = SightOf(*collider, carrying);
      if (sight == Sight::Ignore) continue;
      engine::Vector3 lo, hi;
      SpanOf(*collider, lo, hi);
      if (hi.z < at.z - _reachBack) continue;  // behind the runner: passed
      _ahead.push_back({lo.x, hi.x, std::max(lo.z - at.z, 0.0f), hi.z - at.z, sight, false});
    }
  }
  for (const engine::Ref<InjuredPerson>& ref : Casualties()) {
    const InjuredPerson* person = ref.Get();
    if (!person || !person->gameObject().ActiveInHierarchy() || person->Carried()) continue;
    const engine::CharacterController* ctrl = person->ctrl.Get();
    const bool standing = ctrl && ctrl->IsEnabled();
    // One that a throw sent ahead is steered for where it came down, as a player would,
    // since it gets up there; anything else lying is nothing to catch yet.
    const bool landedAhead = !standing && person->ThrownOff() && !person->joinPlayer && person->bodyRig;
    if (!standing && !landedAhead) continue;
    const engine::Vector3 p = landedAhead ? person->bodyRig->transform().Position() : person->transform().Position();
    const float ahead = p.z - at.z;
    if (ahead < kMinCatchAhead || ahead > kLookAhead) continue;
    _ahead.push_back({p.x, p.x, ahead, ahead, Sight::Seek, true, person->ThrownOff() ? kThrownWorth : 1.0f});
  }
}

void AutoplayBot::ReadLanes(float limit) {
  _lanes.clear();
  for (float x = -limit; x <= limit + 1e-3f; x += kLaneStep) {
    Lane lane;
    lane.x = x;
    // How far the way is clear now, and once something is on the stretcher.
    float clearCarrying = kLookAhead;
    for (const Thing& thing : _ahead) {
      if (thing.sight != Sight::Avoid && thing.sight != Sight::AvoidCarrying) continue;
      if (thing.xMax > x - _sideClearance && thing.xMin < x + _sideClearance) {
        if (thing.sight == Sight::Avoid) lane.clear = std::min(lane.clear, thing.from);
        clearCarrying = std::min(clearCarrying, thing.from);
      }
    }
    for (const Thing& thing : _ahead) {
      if (thing.sight != Sight::Seek) continue;
      if (thing.casualty) {
        // Caught only with room past it to dodge what comes next, the water that would
        // throw it off again included.
        const float off = std::abs(std::clamp(thing.xMin, -limit, limit) - x);
        if (off < kCatchReach && (clearCarrying >= kLookAhead || thing.from + kClearPastCasualty <= clearCarrying)) {
          ++lane.casualties;
          // The nearer, the more; and straight at it rather than at the edge of the reach.
          lane.worth += thing.worth * 10.0f / (1.0f + thing.from * 0.1f) * (1.0f - 0.5f * off / kCatchReach);
        }
      } else if (thing.xMax > x - _sideClearance * 0.5f && thing.xMin < x + _sideClearance * 0.5f &&
                 thing.from < lane.clear) {
        ++lane.boosts;
        lane.worth += 1.5f;
      }
    }
    // A longer clear way is worth more, short of what a casualty is worth.
    lane.worth += 3.0f * lane.clear / kLookAhead;
    _lanes.push_back(lane);
  }
}

void AutoplayBot::Steer() {
  PlayerController* runner = PlayerController::instance(_scene);
  engine::Input& input = engine::Input::Of(_scene);
  if (!runner || !runner->running || input.IsScriptPlaying()) return;
  if (_scene.time().time < _nextDecision) return;
  _nextDecision = _scene.time().time + kDecisionSeconds;

  const engine::Vector3 at = runner->transform().Position();
  const float width = runner->TrackWidth();
  // How far the runner reaches: its trigger, which is what the hazards feel.
  _reachBack = kRunnerBack;
  _sideClearance = kRunnerSide + kSideMargin;
  if (const engine::BoxCollider* trigger = runner->gameObject().GetComponent<engine::BoxCollider>()) {
    const engine::ColliderShape shape = trigger->Shape();
    const engine::Vector3 scale = runner->transform().LossyScale();
    _reachBack = std::max(0.0f, (shape.size.z * 0.5f - shape.center.z) * scale.z);
    _sideClearance = shape.size.x * 0.5f * scale.x + kSideMargin;
  }
  const float limit = width * 0.5f - PlayerController::kEdgeMargin - 0.1f;
  LookAhead(at, width * 0.5f, runner->InjuredCount() > 0);
  ReadLanes(limit);
  if (_lanes.empty()) return;

  // The lanes the runner can reach: every place between it and there must be clear for
  // as far as the runner runs until it passes there.
  const float forward = std::max(std::abs(runner->Speed()), runner->SpeedForward());
  const auto index = [&](float x) {
    return static_cast<size_t>(std::clamp(std::lround((x + limit) / kLaneStep), 0l, static_cast<long>(_lanes.size()) - 1));
  };
  const size_t here = index(at.x);
  const size_t aimed = index(runner->moveDistance);
  size_t best = aimed;
  float bestWorth = -1e30f;
  for (size_t i = 0; i < _lanes.size(); ++i) {
    bool reachable = true;
    // The runner closes the share speedLr × step of the gap to its target each step, so it
    // is s of a crossing of d along after ln(d / (d - s)) / speedLr seconds; a little past
    // the lane, so that the lane itself is reached.
    const float crossing = std::abs(_lanes[i].x - _lanes[here].x) + 0.3f;
    for (size_t j = std::min(i, here); j <= std::max(i, here) && reachable; ++j) {
      const float along = std::abs(_lanes[j].x - _lanes[here].x);
      const float passedAfter = kReactSeconds + std::log(crossing / (crossing - along)) / std::max(runner->speedLr, 0.1f);
      reachable = j == here || _lanes[j].clear >= forward * passedAfter;
    }
    if (!reachable) continue;
    // Steering costs a little, so that among equals the runner keeps to where it is headed.
    const float worth = _lanes[i].worth - 0.15f * std::abs(_lanes[i].x - _lanes[aimed].x);
    if (worth > bestWorth + 1e-4f) {
      best = i;
      bestWorth = worth;
    }
  }
  _aim = _lanes[best].x;
  const float move = _aim - runner->moveDistance;
  if (std::abs(move) < 0.15f) return;

  // Sideways metres into pixels of drag: the inverse of the runner's steering.
  const engine::Screen& screen = _scene.screen();
  const float perPixel = (width * runner->speedHand + 1.0f) / static_cast<float>(std::max(screen.width, 1));
  float pixels = move / perPixel;
  const float room = static_cast<float>(screen.width) * 0.45f;
  pixels = std::clamp(pixels, -room, room);
  const engine::Vector2 from(static_cast<float>(screen.width) * 0.5f - pixels * 0.5f,
                             static_cast<float>(screen.height) * 0.3f);
  input.Play(engine::PointerScript()
                 .Press(0.0f, from)
                 .Glide(kDragSeconds, from + engine::Vector2(pixels, 0.0f))
                 .Release(kDragSeconds));
}
