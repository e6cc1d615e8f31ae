/*
 * Runs the start and game-over screens around one game. Update waits until MapManager has a
 * current level, then once writes its name and number and counts its casualties into _held. The
 * start button starts the game through MapManager, whose gameType event later reports the end to
 * GameTypeChange. That handler turns the saved count and _held into stars, fills and shows the
 * result, and advances the level. The restart button then reloads the scene.
 */
#include "game/flow/UiController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/player/PlayerController.h"

namespace {

// The casualties the built level's obstacles placed, the members of their floors included.
// Inactive ones are templates that a floor copies its members from.
int CountHeld(const LevelController* level) {
  // Each link may be absent: without a level, a placer or a container of placed obstacles the
  // count is 0.
  const ObstacleGenerator* placer = level ? level->obstacleCtrl.Get() : nullptr;
  const engine::Transform* container = placer ? placer->transform().Find(ObstacleGenerator::TileName) : nullptr;
  if (!container) return 0;
  std::vector<InjuredPerson*> found;
  container->gameObject().GetComponentsInChildren(found, false);
  return static_cast<int>(found.size());
}

}  // namespace

void UiController::Fields(engine::FieldVisitor& v) {
  v("gameover", gameover, engine::Required{});
  v("gamestart", gamestart, engine::Required{});
  v("gameStartBtn", gameStartBtn, engine::Required{});
  v("gameResetBtn", gameResetBtn, engine::Required{});
  v("live", live, engine::Required{});
  v("dead", dead, engine::Required{});
  v("levelName", levelName);
  v("levelNumber", levelNumber);
  v("resultName", resultName);
  v("stars", stars);
  v("starEarned", starEarned, engine::Range{0.0, 1.0});
  v("starMissed", starMissed, engine::Range{0.0, 1.0});
}

std::string UiController::Counter(int count) { return "X " + std::to_string(count); }

// Indices count from 0 and the label from 1, so index 0 reads LEVEL 1.
std::string UiController::LevelLabel(int index) { return "LEVEL " + std::to_string(index + 1); }

// Compares the saved count with each share of the held count. With the default shares and 10 held,
// 9 saved earn three stars, 7 earn two (6.67 needed), 4 earn one (3.33 needed) and 3 earn none.
int UiController::Stars(int saved, int held, const engine::Vector3& stars) {
  if (held <= 0) return 3;  // nothing to lose
  // Keeps the count within what the level holds, so a surplus counts as all saved and a negative
  // count as none.
  const float s = static_cast<float>(std::clamp(saved, 0, held));
  const float h = static_cast<float>(held);
  // A share reached exactly counts: two of three is two thirds, whatever the rounding.
  const auto reaches = [&](float share) { return s >= share * h - 1e-4f * h; };
  // Tested from the highest share down, as a count that reaches the third share also reaches the
  // lower ones when the shares rise.
  if (reaches(stars.z)) return 3;
  if (reaches(stars.y)) return 2;
  if (reaches(stars.x)) return 1;
  return 0;
}

int UiController::StarsFor(int saved) const {
  const MapManager* holder = MapManager::instance(scene());
  const LevelItem* level = holder && holder->nowLevel ? &*holder->nowLevel : nullptr;
  // Shares of all 0 mean the level sets none. Taken literally they would be reached by any count
  // and give three stars every time.
  const engine::Vector3 shares = level && level->stars != engine::Vector3(0.0f) ? level->stars : kDefaultStars;
  // Before the count is made _held is -1; raised to 0, it takes the path of a level that holds
  // none and gives three stars.
  return Stars(saved, std::max(_held, 0), shares);
}

void UiController::Awake() {
  if (engine::UiScreen* s = gamestart.Get()) s->Show();
  if (engine::UiScreen* s = gameover.Get()) s->Hide();
  if (engine::UiButton* b = gameStartBtn.Get()) b->onClick.Add([this] { GameStart(); });
  if (engine::UiButton* b = gameResetBtn.Get()) b->onClick.Add([this] { GameReset(); });
}

void UiController::Start() {
  if (MapManager* holder = MapManager::instance(scene())) {
    // The listener captures this object, so the key is kept for OnDestroy to remove it.
    _gameTypeKey = holder->gameType.Add([this](bool type) { GameTypeChange(type); });
    _subscribed = true;
  }
}

void UiController::OnDestroy() {
  // Removes only what Start added: if there was no MapManager then, _gameTypeKey is still its
  // initial 0 and belongs to no listener of ours.
  if (MapManager* holder = MapManager::instance(scene()); holder && _subscribed) {
    holder->gameType.Remove(_gameTypeKey);
  }
}

void UiController::Update() {
  // The level is built on the first frame; its name shows as soon as it is.
  const MapManager* holder = MapManager::instance(scene());
  // Returns each frame until the level exists, and again on every frame after the announcement.
  if (!holder || !holder->nowLevel || _announced) return;
  // Once a load: the level about to be played, on the start screen and in the log.
  _announced = true;
  const LevelController* level = LevelController::instance(scene());
  const int index = level ? level->builtIndex : -1;
  // Counted before play and kept, so the stars are measured against what the level held at the
  // outset.
  _held = CountHeld(level);
  const std::string& name = holder->nowLevel->levelname;
  if (engine::UiLabel* l = levelName.Get()) l->text = name;
  if (engine::UiLabel* l = levelNumber.Get()) l->text = LevelLabel(index);
  // Filled in already now, while the screen it belongs to is still hidden.
  if (engine::UiLabel* l = resultName.Get()) l->text = name;
  engine::Log::Info("Level " + std::to_string(index) + " \"" + name + "\" is ready, holding " +
                    std::to_string(_held) + " casualties");
}

void UiController::GameStart() {
  if (MapManager* holder = MapManager::instance(scene())) holder->GameStart();
  if (engine::UiScreen* s = gamestart.Get()) s->Hide();
}

void UiController::GameReset() { scene().RequestReload(); }

void UiController::GameTypeChange(bool type) {
  // True is not the end of a game; only false leads to the result.
  if (type) return;
  const PlayerController* runner = PlayerController::instance(scene());
  // A missing runner or chaser counts as 0, so the result still appears.
  const int saved = runner ? runner->InjuredCount() : 0;
  const DeathFollower* chaser = DeathFollower::instance(scene());
  const int lost = chaser ? chaser->DeathCount : 0;
  if (engine::UiLabel* l = live.Get()) l->text = Counter(saved);
  if (engine::UiLabel* l = dead.Get()) l->text = Counter(lost);
  const int earned = StarsFor(saved);
  for (size_t i = 0; i < stars.size(); ++i) {
    // Labels from the left up to the earned count light up: with 2 earned, indices 0 and 1 take
    // starEarned and index 2 starMissed.
    if (engine::UiLabel* star = stars[i].Get()) star->color = static_cast<int>(i) < earned ? starEarned : starMissed;
  }
  if (engine::UiScreen* s = gameover.Get()) s->Show();
  LevelController* level = LevelController::instance(scene());
  engine::Log::Info("Game over on level " + std::to_string(level ? level->builtIndex : -1) + ": saved " +
                    std::to_string(saved) + " of " + std::to_string(std::max(_held, 0)) + ", lost " +
                    std::to_string(lost) + ", " + std::to_string(earned) + (earned == 1 ? " star" : " stars"));
  // Comes after the stars and the log line, which both describe the level just played.
  if (level) level->LevelUp();
  // Raised last, so listeners find the labels filled, the screen shown and the level already
  // advanced.
  resultShown.Invoke(saved, lost, earned);
}
