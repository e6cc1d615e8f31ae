/*
 * Checks and prepares what the commands have in common, from the content and the level to the
 * picture size, the sound and the running of a frame. No state is kept here: the audio output is
 * handed to the scene's audio system, and the later audio functions look it up there again.
 * RunAutoplay shows the order the calls need: content check, sound, loading, level choice, frames,
 * and last FinishAudio. The functions that refuse to go on explain why on stderr, so a caller has
 * only to return a status.
 */
#include "app/CommandSupport.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "engine/render/Window.h"
#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/InternalError.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"

bool ContentUsable(const GameContent& content, const AppOptions& options) {
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::fprintf(stderr, "stretcher-run: the content in %s has problems (listed above); "
                         "`stretcher-run check` lists them too\n",
                 options.contentDir.generic_string().c_str());
    return false;
  }
  // Warnings do not stop a command, and they are printed only for content without problems.
  content.PrintWarnings(stderr);
  return true;
}

LevelController* ChooseLevel(engine::Scene& scene, std::optional<int> level, std::string_view command,
                             bool needsBuilders) {
  LevelController* controller = LevelController::instance(scene);
  if (needsBuilders && (!controller || !controller->map || !controller->obstacleCtrl)) {
    const std::string name(command);
    std::fprintf(stderr, "stretcher-run: %s needs a LevelController whose \"map\" and "
                         "\"obstacleCtrl\" are set; the content has none\n", name.c_str());
    return nullptr;
  }
  // This can be null when `needsBuilders` is false, so such a caller has to test the result, as
  // RunAutoplay does.
  if (!level) return controller;
  const int count = controller ? static_cast<int>(controller->levelList.size()) : 0;
  // Without a controller the count is 0, so a level of 0 or more is refused here, before the
  // controller is written to. With 12 levels, 11 is the last one accepted.
  if (*level >= count) {
    std::fprintf(stderr, "stretcher-run: there is no level %d; the content has %d (0 to %d)\n",
                 *level, count, count - 1);
    return nullptr;
  }
  // The level is built from this index (on the first frame, or by the caller).
  controller->levelIndex = *level;
  return controller;
}

bool PictureFits(const engine::Window& window) {
  const int width = window.DrawableWidth();
  const int height = window.DrawableHeight();
  const int largest = window.MaxRenderbufferSize();
  // A driver limit of 0 or less counts as unknown and leaves the command line's limit. Otherwise
  // the smaller one rules: 4096 gives 4096, 16384 gives 8192.
  const int side = largest > 0 ? std::min(largest, CommandLine::kMaxSide) : CommandLine::kMaxSide;
  if (width <= side && height <= side && static_cast<long long>(width) * height <= CommandLine::kMaxPixels) {
    return true;
  }
  std::fprintf(stderr, "stretcher-run: a picture of %dx%d pixels is more than this graphics driver draws "
                       "(at most %d a side); ask for a smaller size\n", width, height, side);
  return false;
}

bool AttachAudio(engine::Scene& scene, const AppOptions& options, bool windowed) {
  engine::AudioSystem& audio = engine::AudioSystem::Of(scene);
  if (options.audioOut) {
    auto capture = std::make_unique<engine::AudioCapture>(*options.audioOut);
    // Tested before the move below, since the message still reads the capture's error.
    if (!capture->Ok()) {
      std::fprintf(stderr, "stretcher-run: cannot save %s: %s\n", options.audioOut->string().c_str(),
                   capture->Error().c_str());
      return false;
    }
    audio.SetOutput(std::move(capture));
    return true;
  }
  if (!windowed) return true;
  std::string error;
  std::unique_ptr<engine::AudioOutput> device = engine::OpenAudioDevice(error);
  if (!device) {
    std::fprintf(stderr, "stretcher-run: %s; playing without it\n", error.c_str());
    // A missing device is no failure: the scene keeps running without an output from here, and the
    // caller goes on.
    return true;
  }
  audio.SetOutput(std::move(device));
  return true;
}

namespace {

engine::AudioCapture* FileCapture(engine::Scene& scene) {
  // The cast gives null for no output and for a sound device, so the audio functions below do
  // nothing in runs without a capture file.
  auto* capture = dynamic_cast<engine::AudioCapture*>(engine::AudioSystem::Of(scene).Output());
  return capture && capture->WritesFile() ? capture : nullptr;
}

}  // namespace

bool AudioCaptureFailed(engine::Scene& scene) {
  const engine::AudioCapture* capture = FileCapture(scene);
  return capture && !capture->Ok();
}

int FinishAudio(engine::Scene& scene, int status) {
  engine::AudioCapture* capture = FileCapture(scene);
  // `status` passes through when there is no capture or its file was finished. A failed save
  // replaces it, even when it came from a stop signal.
  if (!capture || capture->Finish()) return status;
  std::fprintf(stderr, "stretcher-run: cannot save %s: %s\n", capture->Path().string().c_str(),
               capture->Error().c_str());
  return kExitUsage;
}

void FrameOrEvidence(engine::Scene& scene, double deltaTime) {
  try {
    scene.Frame(deltaTime);
  } catch (const std::exception& e) {
    engine::InternalError::Report(e.what());
    // Rethrows the same exception with its own type. One not derived from std::exception goes up
    // without a report.
    throw;
  }
}
