#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

namespace engine {
class UiButton;
class UiLabel;
class UiScreen;
}  // namespace engine

// The start and the game-over screens. The start screen names the level about to be played
// and its number; its button starts a game and hides it. The end of a game shows the
// game-over screen with the casualties saved (on the stretcher) and lost ("X " and a count
// each), the level's name and a row of stars for the share of the level's casualties that
// were saved, and advances the level; the restart button reloads the scene, which plays that
// next level. The log hears of each level once it is built ("Level 1 "First Call" is ready",
// by index) and of each game's end.
class UiController final : public engine::Behaviour {
  ENGINE_COMPONENT(UiController)

 public:
  engine::Ref<engine::UiScreen> gameover;
  engine::Ref<engine::UiScreen> gamestart;
  engine::Ref<engine::UiButton> gameStartBtn;
  engine::Ref<engine::UiButton> gameResetBtn;
  engine::Ref<engine::UiLabel> live;  // saved, on the game-over screen
  engine::Ref<engine::UiLabel> dead;  // lost, on the game-over screen
  // On the start screen: the name of the level about to be played and "LEVEL " with its
  // number (counted from 1); either may be none.
  engine::Ref<engine::UiLabel> levelName;
  engine::Ref<engine::UiLabel> levelNumber;
  // On the game-over screen: the name of the level just played; may be none.
  engine::Ref<engine::UiLabel> resultName;
  // On the game-over screen, left to right: the first Stars() of them take `starEarned`,
  // the rest `starMissed` (sRGB colours).
  std::vector<engine::Ref<engine::UiLabel>> stars;
  engine::Vector3 starEarned{1.0f, 0.76f, 0.1f};
  engine::Vector3 starMissed{0.8f, 0.83f, 0.87f};

  void GameStart();
  void GameReset();
  void GameTypeChange(bool type);

  // The end of a game as the game-over screen shows it, once it is shown: raised with the
  // saved and lost counts and the stars earned, after the labels show them.
  engine::Event<int, int, int> resultShown;

  // "X 3".
  static std::string Counter(int count);
  // "LEVEL 3" for the level at index 2.
  static std::string LevelLabel(int index);
  // The shares saved for one, two and three stars where a level gives none of its own.
  static constexpr engine::Vector3 kDefaultStars{1.0f / 3.0f, 2.0f / 3.0f, 0.9f};
  // The stars for `saved` of the `held` casualties a level holds, by the shares `stars`
  // needs for one, two and three (a share reached exactly counts); 3 for a level that
  // holds none.
  static int Stars(int saved, int held, const engine::Vector3& stars = kDefaultStars);
  // The stars `saved` earns on the level built now, by its own shares.
  int StarsFor(int saved) const;

  // The casualties the built level holds (what its obstacles placed, the crowds of its
  // floors included), counted once it is built; -1 before.
  int HeldCasualties() const { return _held; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int _gameTypeKey = 0;
  bool _subscribed = false;
  bool _announced = false;  // the built level's name is shown and logged
  int _held = -1;
};
