#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/AppOptions.h"
#include "app/DebugOverlay.h"
#include "app/FrameClock.h"
#include "app/RunRecording.h"
#include "app/GameContent.h"
#include "game/bot/AutoplayBot.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"

namespace engine {
class Renderer;
}
class GamePause;

// The windowed game, one frame a Step: the content built into a scene over the preference
// store, drawn from the scene's camera into the window. The desktop loop calls Step until
// it returns an exit status; the browser calls it from its animation frames
// (app/MainLoop), so both run the same frame.
class PlaySession {
 public:
  // Null, with the reason on stderr and the exit status in `status`, when the game cannot
  // start in this window (the renderer refused, no such --level).
  static std::unique_ptr<PlaySession> Open(const AppOptions& options, GameContent content,
                                           std::unique_ptr<engine::Window> window, int& status);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // Whether the player can end the game from inside it: Escape on the start and game-over
  // screens and the window's close button quit on the desktop; a page has nothing to quit
  // to, so there they do nothing.
  bool canQuit = true;

  // One frame on the wall clock: the window's events, the scene's frame, the keys the app
  // answers itself, the drawing, the screenshots due. The exit status once the game is
  // over (the window closed, a quitting Escape, --max-seconds of game time), nothing while
  // it goes on.
  std::optional<int> Step();
  // What the run ends with, given the status Step returned: the --audio-out capture put in
  // its file's place, or the usage status when it could not be written.
  int End(int status);
  // Sleeps until the next frame is due where the display does not pace the loop (no vsync,
  // a virtual display); the browser paces its own.
  void WaitForNextFrame() const;

 private:
  PlaySession(const AppOptions& options, GameContent content, std::unique_ptr<engine::Window> window);

  // Declared in the order they are made; they go in the reverse, so the scene (and the
  // renderer's GL objects with it) goes before the store it writes and the window whose
  // context it draws with.
  GameContent _content;
  std::unique_ptr<engine::Window> _window;
  engine::PrefStore _prefs;
  engine::Scene _scene;
  engine::Renderer* _renderer = nullptr;  // owned by the scene
  GamePause* _pause = nullptr;            // owned by the scene
  std::unique_ptr<DebugOverlay> _debug;
  std::optional<AutoplayBot> _bot;  // --autoplay: the bot plays in the window
  std::unique_ptr<RunRecording> _recording;  // made before the scene's first load

  std::vector<AppOptions::Screenshot> _shots;  // by game time
  size_t _nextShot = 0;
  std::optional<float> _maxSeconds;
  bool _first = true;
  bool _reloaded = false;  // the last frame built the scene again
  float _frameSeconds = 1.0f / 60.0f;  // the wall time of the frame being stepped
  FrameClock _clock;
};
