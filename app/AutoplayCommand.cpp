#include <cmath>
#include <cstdio>
#include <memory>

#include "app/CommandSupport.h"
#include "app/Commands.h"
#include "app/GameContent.h"
#include "app/RunRecording.h"
#include "engine/core/StopSignal.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/bot/AutoplayBot.h"

// Headless: the bot plays levels from the start screen to the game-over screen, one JSON
// line a level, at 60 frames a second of game time.
int RunAutoplay(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!ContentUsable(content, options)) return kExitUsage;
  // The bot's games advance the stored level: only a preference file named on the command
  // line takes that, never the player's own.
  const std::unique_ptr<engine::PrefStore> prefs =
      options.prefsFile ? std::make_unique<engine::PrefStore>(*options.prefsFile) : std::make_unique<engine::PrefStore>();
  engine::Scene scene(prefs.get());
  scene.SetRunSeed(options.runSeed);
  content.ApplyLayers(scene);
  if (!AttachAudio(scene, options, false)) return kExitUsage;
  RunRecording recording(scene, content, options);
  scene.Load(content.Builder());

  if (options.autoplayLevel && !ChooseLevel(scene, options.autoplayLevel, "autoplay", false)) return kExitUsage;
  LevelController* controller = LevelController::instance(scene);
  const int count = controller ? static_cast<int>(controller->levelList.size()) : 0;
  const int first = controller ? std::clamp(controller->levelIndex, 0, std::max(count - 1, 0)) : 0;
  const int levels = options.autoplayLevels.value_or(std::max(count - first, 1));

  constexpr int kFramesPerSecond = 60;
  const double frameDelta = 1.0 / kFramesPerSecond;
  // Every level gets its time, and the start and game-over screens a little more each.
  constexpr double kScreensSeconds = 10.0;
  const auto frameBudget =
      static_cast<long>(std::ceil((options.seconds + kScreensSeconds) * levels * kFramesPerSecond));
  AutoplayBot bot(scene, options.seconds);
  bot.steer = !options.autoplayCareless;
  int played = 0;
  int finished = 0;
  bool timedOut = false;
  for (long frame = 0; frame < frameBudget && played < levels; ++frame) {
    if (const int stop = engine::StopSignal::ExitStatus()) return FinishAudio(scene, stop);
    FrameOrEvidence(scene, frameDelta);
    if (AudioCaptureFailed(scene)) return FinishAudio(scene, kExitUsage);
    if (const std::optional<AutoplayBot::LevelResult> result = bot.AfterFrame()) {
      std::printf("%s\n", result->Json().c_str());
      std::fflush(stdout);
      ++played;
      finished += result->finished ? 1 : 0;
      bot.restart = played < levels;
      timedOut = !result->finished;
      if (timedOut) recording.MarkTimeout();
    }
  }
  // A level the bot gave up on ends with the reload it asked for, as every other one does.
  if (timedOut && played == levels) FrameOrEvidence(scene, frameDelta);
  recording.Finish();
  if (recording.WriteFailed()) return FinishAudio(scene, kExitUsage);
  if (played < levels) {
    std::fprintf(stderr, "stretcher-run: the bot played %d of %d levels before its time ran out\n", played, levels);
  }
  return FinishAudio(scene, finished == levels ? kExitDone : kExitProblems);
}
