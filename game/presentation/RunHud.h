#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class UiLabel;
class UiPanel;
class UiRect;
class UiScreen;
}  // namespace engine

// The bar over the run: shown while the runner runs, it fills with the way from where the
// runner set off to the finish line; it and what else of the run's screen stands `aside`
// fade away while the finish line's banner (seen in the world as the runner comes up to it)
// stands behind them on the screen, each for itself. On the level `hintLevel` it also shows how to steer
// (a finger swinging left and right over "drag to steer") until the player first steers,
// or for `hintSeconds`, then fades it out.
class RunHud final : public engine::Behaviour {
  ENGINE_COMPONENT(RunHud)

 public:
  static constexpr float kHintFade = 0.4f;     // seconds the hint takes to fade out
  static constexpr float kHintSwing = 1.4f;    // seconds of one swing of the finger
  static constexpr float kSteered = 0.5f;      // sideways units of steering that end the hint
  static constexpr float kBannerReach = 60.0f;  // metres ahead within which the banner is looked for

  engine::Ref<engine::UiScreen> screen;
  engine::Ref<engine::UiRect> progress;   // its right anchor follows the runner
  engine::Ref<engine::Transform> finish;  // the finish line; none: the bar stays empty
  // What stands aside for the banner: each with everything on it; may be none.
  std::vector<engine::Ref<engine::GameObject>> aside;
  engine::Ref<engine::Transform> finishBanner;  // a box in the world (its unit cube); may be none
  float barFadeSeconds = 0.25f;
  engine::Ref<engine::GameObject> hint;   // may be none
  engine::Ref<engine::UiRect> hintFinger;  // swings inside the hint; may be none
  float hintSwingWidth = 220.0f;  // reference units either way
  int32_t hintLevel = 0;          // the level (index) that teaches steering
  float hintSeconds = 5.0f;

  // The share of the way to the finish, 0 to 1, as last shown.
  float Progress() const { return _progress; }
  bool HintShown() const;
  // How much of the `index`th of `aside` shows, 0 to 1, and whether the banner stands behind
  // it on the screen now.
  float AsideOpacity(size_t index) const { return index < _aside.size() ? _aside[index].opacity : 1.0f; }
  bool BannerBehind(size_t index) const { return index < _aside.size() && _aside[index].behind; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void UpdateHint(float dt);
  void UpdateAside(float dt);
  // The banner's box on the screen (the overlay's pixels), when it is near and in front.
  std::optional<engine::PixelRect> BannerOnScreen();
  void SetHintOpacity(float opacity);

  bool _started = false;  // the runner has set off in this game
  float _startZ = 0.0f;
  float _startX = 0.0f;
  float _progress = 0.0f;
  float _hintTime = 0.0f;  // seconds shown
  float _hintFade = -1.0f;  // seconds into the fade; < 0 before it
  // The hint's labels and panels with their authored opacities, which the fade scales.
  std::vector<std::pair<engine::Ref<engine::UiLabel>, float>> _hintLabels;
  std::vector<std::pair<engine::Ref<engine::UiPanel>, float>> _hintPanels;
  struct Aside {
    engine::Ref<engine::GameObject> object;
    std::vector<std::pair<engine::Ref<engine::UiLabel>, float>> labels;
    std::vector<std::pair<engine::Ref<engine::UiPanel>, float>> panels;
    float opacity = 1.0f;
    bool behind = false;
    std::optional<engine::PixelRect> rect;  // laid out for rectFor: its place changes only with the screen
    engine::Screen rectFor;
  };
  std::vector<Aside> _aside;
  bool _bannerBehind = false;
};
