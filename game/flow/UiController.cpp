#include "game/flow/UiController.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "game/casualties/DeathFollower.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"

void UiController::Fields(engine::FieldVisitor& v) {
  v("gameover", gameover, engine::Required{});
  v("gamestart", gamestart, engine::Required{});
  v("gameStartBtn", gameStartBtn, engine::Required{});
  v("gameResetBtn", gameResetBtn, engine::Required{});
  v("live", live, engine::Required{});
  v("dead", dead, engine::Required{});
  v("levelName", levelName);
}

std::string UiController::Counter(int count) { return "X " + std::to_string(count); }

void UiController::Awake() {
  if (engine::UiScreen* s = gamestart.Get()) s->Show();
  if (engine::UiScreen* s = gameover.Get()) s->Hide();
  if (engine::UiButton* b = gameStartBtn.Get()) b->onClick.Add([this] { GameStart(); });
  if (engine::UiButton* b = gameResetBtn.Get()) b->onClick.Add([this] { GameReset(); });
}

void UiController::Start() {
  if (MapManager* holder = MapManager::instance.Get()) {
    _gameTypeKey = holder->gameType.Add([this](bool type) { GameTypeChange(type); });
    _subscribed = true;
  }
}

void UiController::OnDestroy() {
  if (MapManager* holder = MapManager::instance.Get(); holder && _subscribed) {
    holder->gameType.Remove(_gameTypeKey);
  }
}

void UiController::Update() {
  // The level is built on the first frame; its name shows as soon as it is.
  engine::UiLabel* label = levelName.Get();
  const MapManager* holder = MapManager::instance.Get();
  if (!holder || !holder->nowLevel || _announced) return;
  // Once a load: the level about to be played, on the start screen and in the log.
  _announced = true;
  if (label) label->text = holder->nowLevel->levelname;
  const LevelController* level = LevelController::instance.Get();
  engine::Log::Info("Level " + std::to_string(level ? level->builtIndex : -1) + " \"" +
                    holder->nowLevel->levelname + "\" is ready");
}

void UiController::GameStart() {
  if (MapManager* holder = MapManager::instance.Get()) holder->GameStart();
  if (engine::UiScreen* s = gamestart.Get()) s->Hide();
}

void UiController::GameReset() { scene().RequestReload(); }

void UiController::GameTypeChange(bool type) {
  if (type) return;
  const PlayerController* runner = PlayerController::instance.Get();
  const int saved = runner ? runner->InjuredCount() : 0;
  const DeathFollower* chaser = DeathFollower::instance.Get();
  const int lost = chaser ? chaser->DeathCount : 0;
  if (engine::UiLabel* l = live.Get()) l->text = Counter(saved);
  if (engine::UiLabel* l = dead.Get()) l->text = Counter(lost);
  if (engine::UiScreen* s = gameover.Get()) s->Show();
  LevelController* level = LevelController::instance.Get();
  engine::Log::Info("Game over on level " + std::to_string(level ? level->builtIndex : -1) + ": saved " +
                    std::to_string(saved) + ", lost " + std::to_string(lost));
  if (level) level->LevelUp();
}
