#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class UiLabel;
class UiPanel;
class UiRect;
class WorldText;
}  // namespace engine
class PlayerController;

// The run's count of the casualties on the stretcher, and what it shows of each change: a
// catch bumps the count and sends a "+1" up from the stretcher; a loss (one that falls off,
// or a whole pile that water throws) sends a "−N" up from the stretcher in red, and the
// count drops with a shake and a red flash. The risers are copies of `pop` (a WorldText
// facing the camera) that follow the runner up and fade, a new one over any still rising;
// the catches and losses of one frame make one of each. Each riser is drawn over a dark
// outline (copies of it a little behind, shifted around it on the screen's plane), so that
// it reads over any floor, the red crosses of a crowd's floor too.
class CarriedCounter final : public engine::Behaviour {
  ENGINE_COMPONENT(CarriedCounter)

 public:
  static constexpr int kPops = 4;  // risers shown at once; a new one takes the oldest
  static constexpr float kRiserGap = 0.8f;  // metres a new riser starts above one still rising
  // A change that comes while the last riser of its sign is younger than this share of its
  // time adds to it and pops it again where it started, so a run of catches reads "+3"
  // instead of a column of "+1"s climbing out of the view.
  static constexpr float kMergeShare = 0.5f;
  static constexpr int kOutline = 8;  // copies around a riser that draw its outline

  engine::Ref<engine::UiLabel> label;  // the count
  engine::Ref<engine::UiRect> box;     // bumped and shaken; its label's font scales with it
  engine::Ref<engine::UiPanel> panel;  // flashed; may be none
  engine::Ref<engine::GameObject> pop;  // the riser's template: a WorldText; may be none
  engine::Vector3 gainColor{0.3f, 0.9f, 0.45f};  // sRGB of "+1"
  engine::Vector3 lossColor{1.0f, 0.3f, 0.25f};  // sRGB of "−N" and of the flash
  engine::Vector3 outlineColor{0.08f, 0.05f, 0.05f};  // sRGB of the risers' outline
  float outlineWidth = 0.07f;  // metres the outline reaches out; 0: none
  float popHeight = 1.8f;      // metres above the runner where a riser starts
  float popPerCasualty = 0.2f;  // metres higher for each casualty the pile holds
  float popRise = 1.2f;        // metres it rises
  float popSeconds = 0.9f;     // it takes to rise and fade
  float bumpScale = 1.35f;     // the count's size at the height of a bump
  float bumpSeconds = 0.3f;
  float shakeWidth = 22.0f;    // reference units either way
  float shakeSeconds = 0.5f;   // of the shake and of the flash

  // "+1", "+3", "−2" (a true minus sign).
  static std::string Change(int change);
  // The count as the label shows it, and the changes the last frame showed (0: none).
  int Shown() const { return _shown; }
  int LastGain() const { return _lastGain; }
  int LastLoss() const { return _lastLoss; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Riser {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::WorldText> text;
    std::array<engine::Ref<engine::GameObject>, kOutline> outline;
    std::array<engine::Ref<engine::WorldText>, kOutline> outlineText;
    float age = -1.0f;  // seconds; < 0 idle
    float height = 0.0f;  // where it started, above the runner
    int change = 0;  // what it shows
  };
  void Rise(const PlayerController& runner, int change);
  // The riser showing `text` over its outline, in its sign's colour.
  void Show(Riser& riser);
  void Animate(float dt);
  // Puts a riser at `at` with its outline around it, and shows it at `opacity`.
  void Place(Riser& riser, const engine::Vector3& at, float opacity);
  void Hide(Riser& riser);

  engine::Ref<PlayerController> _runner;
  int _joinedKey = 0, _leftKey = 0;
  int _gained = 0, _lost = 0;  // since the last frame
  int _shown = 0;
  int _lastGain = 0, _lastLoss = 0;
  float _bump = -1.0f, _shake = -1.0f;  // seconds into each; < 0 none
  engine::Vector2 _baseSize{0.0f}, _basePosition{0.0f};
  float _baseFont = 0.0f;
  engine::Vector3 _basePanel{1.0f};
  std::array<Riser, kPops> _risers;
  size_t _nextRiser = 0;
};
