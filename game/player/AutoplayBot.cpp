#include "game/player/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/generation/ObstacleGenerator.h"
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
  line["saved"] = saved;
  line["dead"] = dead;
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

AutoplayBot::LevelResult AutoplayBot::Describe() const {
  LevelResult result;
  if (const LevelController* level = LevelController::instance.Get()) result.level = level->builtIndex;
  if (const MapManager* holder = MapManager::instance.Get(); holder && holder->nowLevel) {
    result.name = holder->nowLevel->levelname;
    result.seed = holder->nowLevel->map.seed;
  }
  if (const UiController* ui = Ui()) {
    result.saved = CountOf(ui->live.Get());
    result.dead = CountOf(ui->dead.Get());
  }
  result.seconds = _scene.time().time - _startTime;
  result.frames = static_cast<long>(_scene.time().frameCount - _startFrame);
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
      const MapManager* holder = MapManager::instance.Get();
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
        _phase = Phase::Over;
        LevelResult result = Describe();
        result.finished = true;
        return result;
      }
      if (_scene.time().time - _startTime > _maxSeconds) {
        LevelResult result = Describe();
        input.StopScript();
        // Given up on: on to the next level, as the game-over screen would have.
        if (LevelController* level = LevelController::instance.Get()) level->LevelUp();
        _scene.RequestReload();
        _phase = Phase::Over;
        return result;
      }
      Steer();
      break;
    }
    case Phase::Over: {
      if (!restart || !Shown(ui->gameover) || input.IsScriptPlaying()) break;
      if (const engine::UiButton* again = ui->gameResetBtn.Get()) Tap(&again->gameObject());
      break;
    }
  }
  return std::nullopt;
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

float AutoplayBot::Clearance(float x, float z) const {
  constexpr float kSegment = 1.0f;  // metres of track per query
  const engine::LayerMask mask = ObstacleLayers();
  if (mask.bits == 0) return kLookAhead;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(_scene);
  std::vector<engine::Collider*> hits;
  for (float ahead = 0.0f; ahead < kLookAhead; ahead += kSegment) {
    world.OverlapBox({x, 1.0f, z + ahead + kSegment * 0.5f}, {kSideClearance, 0.9f, kSegment * 0.5f},
                     engine::math::Identity(), hits, mask, engine::QueryTriggers::Collide);
    if (!hits.empty()) return ahead;
  }
  return kLookAhead;
}

void AutoplayBot::Steer() {
  PlayerController* runner = PlayerController::instance.Get();
  engine::Input& input = engine::Input::Of(_scene);
  if (!runner || !runner->running || input.IsScriptPlaying()) return;
  if (_scene.time().time < _nextDecision) return;
  _nextDecision = _scene.time().time + kDecisionSeconds;

  const engine::Vector3 at = runner->transform().Position();
  const float width = runner->TrackWidth();
  const float limit = width * 0.5f - PlayerController::kEdgeMargin - 0.1f;
  float best = runner->moveDistance;
  if (const std::optional<float> casualty = CasualtyAhead(at, limit)) {
    // The nearest casualty ahead that the way to is clear.
    best = *casualty;
  } else {
    best = ClearestWay(at, limit);
  }
  _aim = best;
  const float move = best - runner->moveDistance;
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

std::optional<float> AutoplayBot::CasualtyAhead(const engine::Vector3& at, float limit) const {
  std::optional<float> aim;
  float nearest = kLookAhead;
  for (const engine::Ref<InjuredPerson>& ref : Casualties()) {
    const InjuredPerson* person = ref.Get();
    if (!person || !person->gameObject().ActiveInHierarchy() || person->Carried()) continue;
    const engine::CharacterController* ctrl = person->ctrl.Get();
    if (!ctrl || !ctrl->IsEnabled()) continue;  // not standing: nothing to catch yet
    const engine::Vector3 p = person->transform().Position();
    const float ahead = p.z - at.z;
    if (ahead < kMinCatchAhead || ahead >= nearest || std::abs(p.x) > limit + 0.6f) continue;
    const float x = std::clamp(p.x, -limit, limit);
    // The way there must be clear, and some way past it too, to dodge what stands behind.
    if (Clearance(x, at.z) < std::min(kLookAhead, ahead + kClearPastCasualty)) continue;
    nearest = ahead;
    aim = x;
  }
  return aim;
}

float AutoplayBot::ClearestWay(const engine::Vector3& at, float limit) const {
  const PlayerController* runner = PlayerController::instance.Get();
  // The place with the longest clear way ahead, the nearest to where the runner is headed
  // among equals: a lane that is clear all the way wins, then the one blocked furthest off.
  float best = runner->moveDistance;
  float bestClear = -1.0f;
  for (float x = -limit; x <= limit + 1e-3f; x += 0.2f) {
    const float clear = Clearance(x, at.z);
    const bool better = clear > bestClear + 0.5f ||
                        (std::abs(clear - bestClear) <= 0.5f && std::abs(x - runner->moveDistance) < std::abs(best - runner->moveDistance));
    if (better) {
      best = x;
      bestClear = clear;
    }
  }
  // Staying put is as good when the way straight on is as clear.
  if (Clearance(runner->moveDistance, at.z) >= bestClear - 0.5f) best = runner->moveDistance;
  return best;
}
