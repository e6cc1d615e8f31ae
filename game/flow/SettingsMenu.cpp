/*
 * Connects the widgets of the settings screen to the scene's Settings. Awake hides the screen and
 * attaches the listeners; those of the sliders and the value buttons write one setting and then
 * call Refresh, which reads Settings again and rewrites the widgets. The state therefore lives in
 * Settings, and the widgets only mirror it. The screen also closes when GamePause reports the end
 * of a pause, a subscription that OnDestroy undoes by its key.
 */
#include "game/flow/SettingsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSlider.h"
#include "game/common/GamePause.h"
#include "game/common/Settings.h"

namespace {

std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%"; }

std::string Upper(std::string text) {
  // Changes the letters a to z only, so digits, signs and the bytes of multi-byte characters pass
  // through untouched.
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

void SettingsMenu::Fields(engine::FieldVisitor& v) {
  v("screen", screen, engine::Required{});
  v("openers", openers);
  v("backBtn", backBtn, engine::Required{});
  v("music", music);
  v("effects", effects);
  v("sensitivity", sensitivity);
  v("musicValue", musicValue);
  v("effectsValue", effectsValue);
  v("sensitivityValue", sensitivityValue);
  v("vibrationBtn", vibrationBtn);
  v("vibrationLabel", vibrationLabel);
  v("qualityBtn", qualityBtn);
  v("qualityLabel", qualityLabel);
  v("muteBtn", muteBtn);
  v("muteLabel", muteLabel);
}

float SettingsMenu::SensitivityAt(float value) {
  // Exponential, so equal slider steps multiply the factor equally. With limits of 0.5 and 2 the
  // ratio is 4 and the middle gives 0.5 * 4^0.5 = 1, where a linear scale would give 1.25.
  return Settings::kMinSensitivity * std::pow(Settings::kMaxSensitivity / Settings::kMinSensitivity, value);
}

float SettingsMenu::ValueOfSensitivity(float factor) {
  // Solves SensitivityAt for the value: with the same limits a factor of 1 gives log(2) / log(4) =
  // 0.5. The factor must be above 0 for the logarithm to be finite.
  return std::log(factor / Settings::kMinSensitivity) / std::log(Settings::kMaxSensitivity / Settings::kMinSensitivity);
}

void SettingsMenu::Awake() {
  Hide();
  for (const engine::Ref<engine::UiButton>& opener : openers) {
    if (engine::UiButton* b = opener.Get()) b->onClick.Add([this] { Show(); });
  }
  if (engine::UiButton* b = backBtn.Get()) b->onClick.Add([this] { Hide(); });
  // The buttons and sliders are this scene's objects: their listeners go with them.
  if (engine::UiSlider* s = music.Get()) {
    s->onChanged.Add([this](float value) {
      Settings::Of(scene()).SetMusicVolume(value);
      Refresh();
    });
  }
  if (engine::UiSlider* s = effects.Get()) {
    s->onChanged.Add([this](float value) {
      Settings::Of(scene()).SetEffectsVolume(value);
      Refresh();
    });
  }
  if (engine::UiSlider* s = sensitivity.Get()) {
    s->onChanged.Add([this](float value) {
      // Steps of a twentieth, so that the middle is exactly 1.
      const float factor = std::round(SensitivityAt(value) * 20.0f) / 20.0f;
      // A slider at 0.6 gives about 1.149, which is stored as 1.15; Refresh then sets the slider
      // from the stored factor, at about 0.601.
      Settings::Of(scene()).SetSensitivity(factor);
      Refresh();
    });
  }
  if (engine::UiButton* b = vibrationBtn.Get()) {
    b->onClick.Add([this] {
      Settings& settings = Settings::Of(scene());
      settings.SetVibration(!settings.Vibration());
      Refresh();
    });
  }
  if (engine::UiButton* b = qualityBtn.Get()) {
    b->onClick.Add([this] {
      Settings& settings = Settings::Of(scene());
      const std::string now = settings.Quality();
      const auto& all = Settings::kQualities;
      const auto at = std::find(std::begin(all), std::end(all), now);
      // A stored quality that is not in the list starts again at the first one. The modulo wraps
      // the last entry round: of n qualities, index n - 1 leads to n % n = 0.
      const size_t next = at == std::end(all) ? 0 : (static_cast<size_t>(at - std::begin(all)) + 1) % std::size(all);
      settings.SetQuality(all[next]);
      Refresh();
    });
  }
  if (engine::UiButton* b = muteBtn.Get()) {
    b->onClick.Add([this] {
      Settings& settings = Settings::Of(scene());
      settings.SetMuted(!settings.Muted());
      Refresh();
    });
  }
  // Resuming the game (Escape) closes the settings opened from its pause menu.
  _pauseKey = GamePause::Of(scene()).changed.Add([this](bool paused) {
    // The start of a pause changes nothing here, so the pause menu appears without the settings
    // over it.
    if (!paused) Hide();
  });
}

void SettingsMenu::Start() { Refresh(); }

void SettingsMenu::OnDestroy() {
  // The listener captures this object, so it must not stay in the pause system after the object is
  // gone. The system itself may no longer be there, hence the null check.
  if (GamePause* pause = scene().GetSystem<GamePause>()) pause->changed.Remove(_pauseKey);
}

void SettingsMenu::Show() {
  // Fills the widgets first, so that the screen appears with the settings as they are now.
  Refresh();
  if (engine::UiScreen* s = screen.Get()) s->Show();
}

void SettingsMenu::Hide() {
  if (engine::UiScreen* s = screen.Get()) s->Hide();
}

bool SettingsMenu::Shown() const {
  const engine::UiScreen* s = screen.Get();
  // Without a screen the menu counts as not shown.
  return s && s->IsShown();
}

void SettingsMenu::Refresh() {
  const Settings& settings = Settings::Of(scene());
  if (engine::UiSlider* s = music.Get()) s->SetValue(settings.MusicVolume());
  if (engine::UiSlider* s = effects.Get()) s->SetValue(settings.EffectsVolume());
  // The slider holds a position from 0 to 1 while Settings holds the factor, so the value is
  // converted back here.
  if (engine::UiSlider* s = sensitivity.Get()) s->SetValue(ValueOfSensitivity(settings.Sensitivity()));
  if (engine::UiLabel* l = musicValue.Get()) l->text = Percent(settings.MusicVolume());
  if (engine::UiLabel* l = effectsValue.Get()) l->text = Percent(settings.EffectsVolume());
  if (engine::UiLabel* l = sensitivityValue.Get()) {
    char text[16];
    // Two decimals show the steps of a twentieth in full, such as 1.15x.
    std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(settings.Sensitivity()));
    l->text = text;
  }
  if (engine::UiLabel* l = vibrationLabel.Get()) l->text = settings.Vibration() ? "ON" : "OFF";
  if (engine::UiLabel* l = qualityLabel.Get()) l->text = Upper(settings.Quality());
  // The label tells the state of the sound, not of the mute: muted reads OFF.
  if (engine::UiLabel* l = muteLabel.Get()) l->text = settings.Muted() ? "\u266A OFF" : "\u266A ON";
}
