// The game heard as a player hears it: the bot plays the first level into a capture of the
// mix, and the capture and the starts are measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/bot/AutoplayBot.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredController.h"
#include "game/casualties/InjuredPerson.h"
#include "game/casualties/ParticleController.h"
#include "game/common/GamePause.h"
#include "game/common/Settings.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/player/PlayerController.h"
#include "tests/engine/audio/AudioMeasures.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRate = engine::audio::kSampleRate;

size_t FrameAt(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }

// A game whose mix goes into memory; the bot plays the first level from the start screen
// to a few seconds past its game-over screen.
struct HeardGame {
  testing_support::PlayedGame game;
  engine::AudioSystem& audio = engine::AudioSystem::Of(game.scene);
  engine::AudioCapture* capture = nullptr;
  std::optional<double> started, ended;
  std::vector<std::pair<double, int32_t>> catches;  // game time, pile height

  explicit HeardGame(const testing_support::ContentTexts& texts = testing_support::ContentTexts::Default())
      : game(texts) {
    auto out = std::make_unique<engine::AudioCapture>();
    capture = out.get();
    audio.SetOutput(std::move(out));
    audio.KeepStarts(true);
  }

  void Play(double afterEnd = 4.0) {
    // The start screen for a while first, as a player reads it.
    game.scene.Simulate(1.5, kFrame);
    AutoplayBot bot(game.scene, 120.0);
    bot.restart = false;
    bool listening = false;
    for (int frame = 0; frame < 60 * 100; ++frame) {
      game.scene.Frame(kFrame);
      if (!listening) {
        if (MapManager* holder = MapManager::instance(game.scene)) {
          holder->gameType.Add([this](bool on) { (on ? started : ended) = audio.GameTime(); });
          PlayerController::instance(game.scene)->gameObject().GetComponent<InjuredController>()->caught.Add(
              [this](int32_t pile) { catches.emplace_back(audio.GameTime(), pile); });
          listening = true;
        }
      }
      bot.AfterFrame();
      if (ended && audio.GameTime() > *ended + afterEnd) break;
    }
  }
  const std::vector<int16_t>& Samples() const { return capture->Samples(); }
  int Count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : audio.Starts()) n += s.sound == sound ? 1 : 0;
    return n;
  }
};

// All but the catch's sound at no volume and no music: what the capture holds is the
// catches alone.
testing_support::ContentTexts CatchesAlone() {
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  for (engine::Json& sound : texts.File("sounds.json")["objects"][0]["components"][0]["fields"]["sounds"]) {
    if (sound["name"] != "catch") sound["volume"] = 0;
  }
  engine::Json& cues = texts.File("game-sounds.json")["objects"][0]["components"][0]["fields"];
  cues["menuMusic"] = "";
  cues["runMusic"] = "";
  return texts;
}

TEST(GameSounds, EveryCatchIsHeardWithinFiftyMillisecondsOfItsFrame) {
  HeardGame heard(CatchesAlone());
  heard.Play(1.0);
  ASSERT_TRUE(heard.ended);
  ASSERT_GE(heard.catches.size(), 3u);
  std::vector<double> starts;
  for (const auto& s : heard.audio.Starts()) {
    if (s.sound == "catch") starts.push_back(s.time);
  }
  ASSERT_EQ(starts.size(), heard.catches.size());
  double quietUntil = 0.0;
  for (size_t i = 0; i < heard.catches.size(); ++i) {
    const double t = heard.catches[i].first;
    SCOPED_TRACE("catch at " + std::to_string(t));
    EXPECT_NEAR(starts[i], t, 0.05);
    // Heard in the capture: where nothing sounded just before, the sound begins within
    // 50 ms of the catch's frame; where a catch still rings, the level rises there.
    const size_t at = FrameAt(t);
    const double before = testing_support::Rms(heard.Samples(), at - FrameAt(0.03), at);
    const double after = testing_support::Rms(heard.Samples(), at, at + FrameAt(0.05));
    if (t > quietUntil) {
      const size_t onset = testing_support::FirstSound(heard.Samples(), at - FrameAt(0.03), 0.003);
      EXPECT_GE(onset, at);
      EXPECT_LE(onset, at + FrameAt(0.05));
    } else {
      EXPECT_GT(after, before);
    }
    quietUntil = t + 0.25;  // the sound's length, with its tail
  }
  // The pitch climbs with the pile.
  std::vector<float> pitches;
  for (const auto& s : heard.audio.Starts()) {
    if (s.sound == "catch") pitches.push_back(s.pitch);
  }
  for (size_t i = 1; i < heard.catches.size(); ++i) {
    if (heard.catches[i].second > heard.catches[i - 1].second) {
      EXPECT_GT(pitches[i], pitches[i - 1]);
    }
  }
}

TEST(GameSounds, TheStartScreenHasItsThemeAndTapsAndTheFinishOneFanfare) {
  HeardGame heard;
  heard.Play();
  ASSERT_TRUE(heard.started && heard.ended);
  for (const auto& s : heard.audio.Starts()) {
    if (s.time < *heard.started) {
      EXPECT_EQ(s.sound, "tap") << "at " << s.time;
    }
  }
  EXPECT_GE(heard.Count("tap"), 1);
  EXPECT_GT(testing_support::Rms(heard.Samples(), FrameAt(0.1), FrameAt(*heard.started)), 0.003);  // the menu theme
  EXPECT_EQ(heard.Count("fanfare"), 1);
  EXPECT_EQ(heard.audio.MusicPlaying(), "menu");
  // The run had its sounds: the opening drive, footfalls, the strike and the cry.
  for (const char* sound : {"siren", "engine", "footstep", "strike", "cry", "catch"}) {
    EXPECT_GE(heard.Count(sound), 1) << sound;
  }
  EXPECT_LT(testing_support::Peak(heard.Samples()), 32767);  // the limiter held
}

TEST(GameSounds, AtVolumeZeroTheGameIsSilentAndAtOneItIsNot) {
  for (const float volume : {0.0f, 1.0f}) {
    HeardGame heard;
    Settings& settings = Settings::Of(heard.game.scene);
    settings.SetMusicVolume(volume);
    settings.SetEffectsVolume(volume);
    heard.Play(0.5);
    ASSERT_TRUE(heard.ended);
    if (volume == 0.0f) {
      EXPECT_EQ(testing_support::Peak(heard.Samples()), 0);
    } else {
      EXPECT_GT(testing_support::Rms(heard.Samples(), 0, heard.Samples().size() / 2), 0.02);
    }
  }
}

// Only the sounds named are heard, and no music: the capture holds those alone.
testing_support::ContentTexts Alone(std::initializer_list<const char*> heard) {
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  for (engine::Json& sound : texts.File("sounds.json")["objects"][0]["components"][0]["fields"]["sounds"]) {
    if (std::none_of(heard.begin(), heard.end(), [&](const char* name) { return sound["name"] == name; })) {
      sound["volume"] = 0;
    }
  }
  engine::Json& cues = texts.File("game-sounds.json")["objects"][0]["components"][0]["fields"];
  cues["menuMusic"] = "";
  cues["runMusic"] = "";
  return texts;
}

// The game-over card heard as it is seen: the count-up ticks (at most the tick's own rate,
// so it reads as ticks), each star chimes on the frame it appears (the earned ones rising,
// the missed one its duller note), and a tap that shows the end at once sounds what was
// left at once, with nothing trailing after it. Two stars of three are earned, and 40 lost.
TEST(GameSounds, TheCardTicksAsItCountsAndEachStarChimesAsItAppears) {
  struct Case {
    const char* name;
    double tapAt;  // seconds after the line; < 0: left alone
  };
  for (const Case& c : {Case{"left alone", -1.0}, Case{"tapped before the stars", 0.3},
                        Case{"tapped after the first star", 1.2}}) {
    SCOPED_TRACE(c.name);
    HeardGame heard(Alone({"chime", "star-missed"}));
    engine::Scene& scene = heard.game.scene;
    scene.Frame(kFrame);  // the level is built
    UiController& ui = *scene.FindObjectOfType<UiController>();
    FinishCelebration& finish = *scene.FindObjectOfType<FinishCelebration>();
    std::vector<InjuredPerson*> placed;
    scene.FindObjectOfType<ObstacleGenerator>()->gameObject().GetComponentsInChildren(placed, false);
    MapManager::instance(scene)->GameStart();
    PlayerController& runner = *PlayerController::instance(scene);
    runner.ShowOut();
    scene.Frame(kFrame);
    const int saved = (ui.HeldCasualties() * 2 + 2) / 3;  // two stars
    for (int i = 0; i < saved; ++i) runner.Join(placed[static_cast<size_t>(i)]);
    // A horde behind: the lost count climbs through many numbers, one a frame.
    for (int i = 0; i < 40; ++i) DeathFollower::instance(scene)->CreateSkeleton({0.0f, 0.0f, -5.0f - static_cast<float>(i)});
    std::vector<std::pair<double, bool>> stars;  // when, earned
    std::vector<double> counts;
    finish.starShown.Add([&](int, bool earned) { stars.emplace_back(heard.audio.GameTime(), earned); });
    finish.counted.Add([&](int, int) { counts.push_back(heard.audio.GameTime()); });
    scene.Simulate(0.2, kFrame);  // the run's own sounds die away
    const double line = heard.audio.GameTime();
    MapManager::instance(scene)->GameEnd();
    double tapped = -1.0;
    while (heard.audio.GameTime() < line + 3.0) {
      if (c.tapAt >= 0.0 && tapped < 0.0 && heard.audio.GameTime() >= line + c.tapAt) {
        engine::Input::Of(scene).Play(engine::PointerScript().Tap(0.0f, {360.0f, 1200.0f}));
        tapped = heard.audio.GameTime();
      }
      scene.Frame(kFrame);
    }
    ASSERT_TRUE(finish.Done());
    ASSERT_EQ(stars.size(), 3u);

    std::vector<engine::AudioSystem::Start> chimes, ticks;
    for (const auto& s : heard.audio.Starts()) {
      if (s.time < line) continue;
      if (s.sound == "chime" || s.sound == "star-missed") chimes.push_back(s);
      if (s.sound == "tick") ticks.push_back(s);
    }
    ASSERT_EQ(chimes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE("star " + std::to_string(i));
      EXPECT_EQ(chimes[i].sound, stars[i].second ? "chime" : "star-missed");
      EXPECT_NEAR(chimes[i].time, stars[i].first, 0.05);
      // Heard in the capture, for the first star of a frame: from silence, the sound begins
      // within 50 ms of the frame; over the ring of the star before, the level was falling
      // up to the frame and rises within 50 ms of it.
      const size_t at = FrameAt(stars[i].first);
      if (i == 0) {
        const size_t onset = testing_support::FirstSound(heard.Samples(), at - FrameAt(0.03), 0.003);
        EXPECT_GE(onset, at);
        EXPECT_LE(onset, at + FrameAt(0.05));
      } else if (stars[i].first > stars[i - 1].first) {
        const double earlier = testing_support::Rms(heard.Samples(), at - FrameAt(0.06), at - FrameAt(0.03));
        const double before = testing_support::Rms(heard.Samples(), at - FrameAt(0.03), at);
        const double after = testing_support::Rms(heard.Samples(), at, at + FrameAt(0.05));
        EXPECT_LE(before, earlier * 1.05);
        EXPECT_GT(after, before * 1.5);
      }
    }
    EXPECT_GT(chimes[1].pitch, chimes[0].pitch) << "the earned stars rise";
    const size_t last = FrameAt(stars.back().first);
    EXPECT_EQ(testing_support::Rms(heard.Samples(), FrameAt(line), FrameAt(stars.front().first)), 0.0)
        << "nothing chimes before the first star shows";
    // A chime rings under a second: after that the card is quiet, nothing trails.
    EXPECT_LT(testing_support::Rms(heard.Samples(), last + FrameAt(1.0), heard.Samples().size() / 2), 0.0005);

    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.front().time, counts.front() - 1e-9);
    EXPECT_LE(ticks.back().time, counts.back() + 0.05);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i].time - ticks[i - 1].time, 1.0 / 15.0) << i;
    if (tapped < 0.0) {
      EXPECT_LT(stars[0].first, stars[1].first);
      EXPECT_LT(stars[1].first, stars[2].first);
      EXPECT_GE(ticks.size(), 5u) << "the count-up is heard through it";
      EXPECT_LT(ticks.size(), counts.size()) << "each change is not a tick: that would buzz";
    } else {
      // The tap's frame shows what was left, and its sounds start then, not later.
      EXPECT_NEAR(stars.back().first, tapped, 2 * kFrame);
      for (const auto& s : chimes) EXPECT_LE(s.time, tapped + 2 * kFrame);
      EXPECT_LE(ticks.back().time, tapped + 2 * kFrame);
    }
  }
}

// A horde of deaths is a rattle: 40 in a second start no more death sounds than the sound's
// own limit allows, and at least one.
TEST(GameSounds, FortyDeathsInASecondAreARattle) {
  HeardGame heard;
  heard.game.scene.Simulate(0.5, kFrame);
  DeathFollower* chaser = DeathFollower::instance(heard.game.scene);
  ASSERT_NE(chaser, nullptr);
  for (int i = 0; i < 40; ++i) {
    chaser->CreateSkeleton({0.0f, 0.0f, static_cast<float>(i)});
    if (i % 2) heard.game.scene.Simulate(1.0 / 20.0, kFrame);  // 40 in one second
  }
  heard.game.scene.Simulate(0.5, kFrame);
  testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
  const engine::Json& sounds = texts.File("sounds.json")["objects"][0]["components"][0]["fields"]["sounds"];
  double limit = 0.0;
  for (const engine::Json& sound : sounds) {
    if (sound["name"] == "death") limit = sound["maxPerSecond"].get<double>();
  }
  ASSERT_GT(limit, 0.0);
  EXPECT_GE(heard.Count("death"), 1);
  EXPECT_LE(heard.Count("death"), static_cast<int>(limit));
}

// Water is a splash where it fell, and a phone buzzes its pattern unless the player said no.
TEST(GameSounds, ASplashSoundsAndVibratesAsThePlayerAllows) {
  HeardGame heard;
  heard.game.scene.Simulate(0.5, kFrame);
  ParticleController* water = ParticleController::instance(heard.game.scene);
  ASSERT_NE(water, nullptr);
  water->CallWater({1.0f, 0.0f, 20.0f});
  heard.game.scene.Simulate(0.2, kFrame);
  EXPECT_EQ(heard.Count("splash"), 1);
  ASSERT_EQ(heard.audio.Vibrations().size(), 1u);
  EXPECT_EQ(heard.audio.Vibrations()[0], (std::vector<int32_t>{30, 40, 30, 40, 60}));
  Settings::Of(heard.game.scene).SetVibration(false);
  water->CallWater({1.0f, 0.0f, 20.0f});
  heard.game.scene.Simulate(0.2, kFrame);
  EXPECT_EQ(heard.Count("splash"), 2);
  EXPECT_EQ(heard.audio.Vibrations().size(), 1u);
}

// The pause holds the effects and ducks the music; resuming brings them back.
TEST(GameSounds, ThePauseHoldsTheEffectsAndDucksTheMusic) {
  HeardGame heard;
  AutoplayBot bot(heard.game.scene, 60.0);
  for (int frame = 0; frame < 60 * 6; ++frame) {
    heard.game.scene.Frame(kFrame);
    bot.AfterFrame();
  }
  ASSERT_EQ(heard.audio.MusicPlaying(), "run");
  GamePause& pause = GamePause::Of(heard.game.scene);
  ASSERT_TRUE(pause.Pause());
  heard.game.scene.Simulate(0.5, kFrame);
  EXPECT_TRUE(heard.audio.Paused());
  // Game time stands still while paused: the device's frames are what a pause plays.
  std::vector<int16_t> paused;
  heard.audio.Render(engine::audio::kSampleRate / 2, paused);
  EXPECT_GT(heard.audio.MusicDuck(), 0.5f);
  pause.Resume();
  heard.game.scene.Simulate(1.5, kFrame);
  EXPECT_FALSE(heard.audio.Paused());
  EXPECT_LT(heard.audio.MusicDuck(), 0.01f);
}

}  // namespace
