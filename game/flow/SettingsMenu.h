#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace engine {
class UiButton;
class UiLabel;
class UiScreen;
class UiSlider;
}  // namespace engine

// The settings screen and the buttons that reach it: a gear (on the start screen and the
// pause menu) shows it over whatever is shown, BACK hides it again. Its sliders set the
// music's and the effects' volumes and the steering's sensitivity (from half to twice the
// drag, 1 in the middle), its buttons switch the vibration and step through the qualities;
// the mute button on the start screen silences everything. Every change goes straight to
// the scene's Settings, which keep it in their own file.
class SettingsMenu final : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsMenu)

 public:
  engine::Ref<engine::UiScreen> screen;
  std::vector<engine::Ref<engine::UiButton>> openers;  // the gears
  engine::Ref<engine::UiButton> backBtn;
  engine::Ref<engine::UiSlider> music, effects, sensitivity;
  engine::Ref<engine::UiLabel> musicValue, effectsValue, sensitivityValue;  // may be none
  engine::Ref<engine::UiButton> vibrationBtn, qualityBtn;
  engine::Ref<engine::UiLabel> vibrationLabel, qualityLabel;
  engine::Ref<engine::UiButton> muteBtn;  // on the start screen; may be none
  engine::Ref<engine::UiLabel> muteLabel;

  void Show();
  void Hide();
  bool Shown() const;

  // The sensitivity a slider's value stands for, and back: 0.5 at 0, 1 at 0.5, 2 at 1.
  static float SensitivityAt(float value);
  static float ValueOfSensitivity(float factor);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Refresh();

  int _pauseKey = 0;
};
