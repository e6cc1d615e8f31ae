#pragma once

#include <optional>
#include <string_view>

#include "app/AppOptions.h"
#include "app/GameContent.h"

class LevelController;
namespace engine {
class Scene;
class Window;
}

// What every command that builds a scene does first, written once.

// Prints the content's problems (and then its warnings) to stderr; false when there are
// problems, after a line saying where the content is.
bool ContentUsable(const GameContent& content, const AppOptions& options);

// The scene's level controller, set to build `level` when one is asked for; null after a
// line on stderr when there is no controller, when `command` builds a level itself
// (`needsBuilders`) and the controller has no track or obstacle builder, or when the level
// is not in the list.
LevelController* ChooseLevel(engine::Scene& scene, std::optional<int> level, std::string_view command, bool needsBuilders);

// Whether the window's picture fits what the renderer can draw: each side at most the GL
// context's largest renderbuffer and the command line's limit (a window's screen units can
// be twice as many pixels on a high-DPI screen), and no more pixels than the limit. False
// after a line on stderr.
bool PictureFits(const engine::Window& window);
// Gives the scene its sound before the content is loaded into it (so that the sounds are
// made as the banks wake): the --audio-out capture when one is asked for, else in a window
// the sound device (none is a line on stderr and a silent game), else nothing (headless runs
// cost nothing). False, after a line on stderr, when the capture's file cannot be written.
bool AttachAudio(engine::Scene& scene, const AppOptions& options, bool windowed);
// Whether the --audio-out capture has failed a write (a full disk): the run then ends, since
// its sound is lost.
bool AudioCaptureFailed(engine::Scene& scene);
// Puts the --audio-out capture in its file's place as a run ends (a run a signal cut short
// too: what it heard is kept). Returns `status`, or the usage status after one line on
// stderr when the capture could not be written; the old file is then as it was.
int FinishAudio(engine::Scene& scene, int status);

// Runs a frame of the scene; an exception out of it is an internal error, whose handler
// leaves the run's replay, and then goes on up.
void FrameOrEvidence(engine::Scene& scene, double deltaTime);
