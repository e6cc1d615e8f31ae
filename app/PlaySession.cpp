#include "app/PlaySession.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "app/CommandSupport.h"
#include "app/DrawingQuality.h"
#include "app/Screenshots.h"
#include "engine/camera/Camera.h"
#include "engine/core/StopSignal.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiScreen.h"
#include "game/common/GamePause.h"
#include "game/common/Settings.h"
#include "game/common/PlaySettings.h"
#include "game/flow/LevelController.h"

namespace {

// Where the game is seen from when the content has no camera: behind and above the start.
engine::CameraView FallbackView() {
  engine::CameraView view;
  view.position = engine::Vector3(0.0f, 8.0f, -10.0f);
  view.rotation = engine::math::LookRotation(engine::Vector3(0.0f, -6.0f, 16.0f));
  return view;
}

#ifdef __EMSCRIPTEN__
// The page's session, for what the page asks of it (the browser test reads the buttons,
// the page's benchmark how it draws).
engine::Scene* g_pageScene = nullptr;
std::string g_buttons;
std::string g_drawing;
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The buttons of the shown screens, as JSON: [name, left, top, width, height] in the
// picture's pixels from its top-left, for the page's test to measure them in CSS pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* stretcher_buttons() {
  g_buttons = "[";
  if (engine::Scene* scene = g_pageScene) {
    engine::Overlay& overlay = engine::Overlay::Of(*scene);
    const int height = scene->screen().height;
    for (engine::UiScreen* screen : overlay.Screens()) {
      std::vector<engine::UiButton*> buttons;
      screen->gameObject().GetComponentsInChildren(buttons);
      for (engine::UiButton* button : buttons) {
        const std::optional<engine::PixelRect> r = overlay.RectOf(button->gameObject());
        if (!r) continue;
        if (g_buttons.size() > 1) g_buttons += ",";
        g_buttons += "[\"" + button->gameObject().Name() + "\"," + std::to_string(r->min.x) + "," +
                     std::to_string(height - r->max.y) + "," + std::to_string(r->max.x - r->min.x) + "," +
                     std::to_string(r->max.y - r->min.y) + "]";
      }
    }
  }
  g_buttons += "]";
  return g_buttons.c_str();
}

// How the page draws now, as JSON: the quality, the renderer's name, the tier's samples
// and shadow taps, the render scale, the scene's pixels and whether instances are fetched.
extern "C" EMSCRIPTEN_KEEPALIVE const char* stretcher_drawing() {
  g_drawing = "{}";
  if (engine::Scene* scene = g_pageScene) {
    if (const engine::Renderer* r = engine::Renderer::Of(*scene)) {
      g_drawing = "{\"quality\":\"" + std::string(engine::NameOf(r->Quality())) + "\",\"renderer\":\"" +
                  r->RendererName() + "\",\"samples\":" + std::to_string(r->Tier().msaaSamples) +
                  ",\"taps\":" + std::to_string(r->Tier().shadowTaps) + ",\"scale\":" +
                  std::to_string(r->RenderScale()) + ",\"width\":" + std::to_string(r->Stats().sceneWidth) +
                  ",\"height\":" + std::to_string(r->Stats().sceneHeight) +
                  ",\"fetched\":" + (r->FetchesInstances() ? "true" : "false") + "}";
    }
  }
  return g_drawing.c_str();
}
#endif

PlaySession::PlaySession(const AppOptions& options, GameContent content,
                         std::unique_ptr<engine::Window> window)
    : _content(std::move(content)),
      _window(std::move(window)),
      _prefs(options.prefsFile.value_or(engine::PrefStore::DefaultPath())),
      _scene(&_prefs),
      _shots(options.screenshots),
      _maxSeconds(options.maxSeconds) {
  std::stable_sort(_shots.begin(), _shots.end(),
                   [](const auto& a, const auto& b) { return a.atSeconds < b.atSeconds; });
}

PlaySession::~PlaySession() {
  // The level under way ends here, with the scene still standing.
  if (_recording) _recording->Finish();
#ifdef __EMSCRIPTEN__
  if (g_pageScene == &_scene) g_pageScene = nullptr;
#endif
}

std::unique_ptr<PlaySession> PlaySession::Open(const AppOptions& options, GameContent content,
                                               std::unique_ptr<engine::Window> window, int& status) {
  std::unique_ptr<PlaySession> session(new PlaySession(options, std::move(content), std::move(window)));
  engine::Scene& scene = session->_scene;
  session->_content.ApplyLayers(scene);
  // The drawing's quality: the flag's, or the settings' (which the settings screen changes
  // while the game runs).
  Settings& settings = Settings::Of(scene);
  engine::Renderer::Settings drawing;
  drawing.quality = DrawingQuality(settings, options.quality);
  session->_renderer = &engine::Renderer::Attach(scene, *session->_window, drawing);
  if (!session->_renderer->Ok()) {
    std::fprintf(stderr, "stretcher-run: the graphics driver refused the renderer: %s\n",
                 session->_renderer->Error().c_str());
    status = kExitUsage;
    return nullptr;
  }
  FollowDrawingQuality(*session->_renderer, settings, options.quality);
  session->_pause = &GamePause::Of(scene);
  PlaySettings::Of(scene).Set(PlaySettings::kAutoPause, options.autoPause ? 1.0 : 0.0);
  scene.SetRunSeed(options.runSeed);
  if (!AttachAudio(scene, options, true)) {
    status = kExitUsage;
    return nullptr;
  }
  session->_recording = std::make_unique<RunRecording>(scene, session->_content, options);
  scene.Load(session->_content.Builder());

  if (options.playLevel && !ChooseLevel(scene, options.playLevel, "play", false)) {
    status = kExitUsage;
    return nullptr;
  }
  session->_debug = std::make_unique<DebugOverlay>(scene, *session->_window);
#ifdef __EMSCRIPTEN__
  g_pageScene = &scene;
#endif
  if (options.playAutoplay) {
    session->_bot.emplace(scene, options.seconds);
    session->_bot->steer = !options.autoplayCareless;
  }
  status = kExitDone;
  return session;
}

int PlaySession::End(int status) {
  if (_recording) {
    _recording->Finish();
    if (_recording->WriteFailed() && status == kExitDone) status = kExitUsage;
  }
  return FinishAudio(_scene, status);
}

std::optional<int> PlaySession::Step() {
  if (const int stop = engine::StopSignal::ExitStatus()) return stop;
  // The first frame takes a 60th of a second; each later one the wall time since the last
  // one began (its wait included). So does a level's first frame after a reload: the frame
  // before it spent its time building the level, which is no game time of the new level,
  // and a level started alone does not get it either.
  if (_reloaded) {
    _frameSeconds = 1.0f / 60.0f;
    _clock.Tick();
  } else if (!_first) {
    _frameSeconds = _clock.Tick();
  }
  engine::Input& input = engine::Input::Of(_scene);
  // The screen the overlay lays out for and the pointer is measured in: the picture's,
  // which follows the window (and in a page, the canvas and the device's pixel ratio).
  _scene.screen() = {_window->DrawableWidth(), _window->DrawableHeight(),
                     _window->Width() > 0 ? static_cast<float>(_window->DrawableWidth()) / static_cast<float>(_window->Width())
                                          : 1.0f};
  const engine::WindowEvents events = _window->Poll(&input);
  if (events.quit && canQuit) return kExitDone;
  const int load = _scene.LoadCount();
  FrameOrEvidence(_scene, _frameSeconds);
  // A capture of the sound that cannot be written ends the run (End says why).
  if (AudioCaptureFailed(_scene)) return kExitUsage;
  _reloaded = _scene.LoadCount() != load;
  if (_bot) {
    const std::optional<AutoplayBot::LevelResult> result = _bot->AfterFrame();
    if (result && !result->finished) _recording->MarkTimeout();
  }

  // Escape pauses and resumes a game; on the start and game-over screens it quits.
  if (input.KeyPressed(engine::Key::Escape) && !_pause->TookEscape() && canQuit) return kExitDone;
  if (input.KeyPressed(engine::Key::F11)) _window->SetFullscreen(!_window->Fullscreen());
  if (input.KeyPressed(engine::Key::F1)) _debug->Toggle();
  _debug->Update(_frameSeconds, *_renderer);
  // The frame's wall time, for "auto" to keep 60 a second; a level's build is no drawing.
  if (!_reloaded) _renderer->AddFrameTime(_frameSeconds);

  engine::Camera* camera = engine::Camera::Main(_scene);
  _renderer->Draw(camera ? camera->View() : FallbackView(), &engine::Overlay::Of(_scene).BuildDrawList());
  _window->Present();
  if (_first) {
    // The end-to-end harnesses (the desktop's and the browser's) wait for this line.
    std::printf("stretcher-run: first frame drawn (%dx%d pixels)\n", _window->DrawableWidth(),
                _window->DrawableHeight());
    std::fflush(stdout);
    _first = false;
    _clock.Tick();
  }
  // A page has no folder to put them in: the preference folder there is the browser's
  // storage, which would keep every picture and show none.
  if (canQuit && input.KeyPressed(engine::Key::F12)) {
    SaveScreenshot(_renderer->ReadPixels(), NextScreenshotPath(_prefs.Path()), _scene.time().totalTime);
  }
  // Screenshot and quitting times count the game time of the whole session, over its levels.
  while (_nextShot < _shots.size() && _scene.time().totalTime >= _shots[_nextShot].atSeconds) {
    // A picture asked for that cannot be saved ends the run: the line on stderr says why.
    if (!SaveScreenshot(_renderer->ReadPixels(), _shots[_nextShot].file, _scene.time().totalTime)) {
      return kExitUsage;
    }
    ++_nextShot;
  }
  if (_maxSeconds && _scene.time().totalTime >= *_maxSeconds) return kExitDone;
  return std::nullopt;
}

void PlaySession::WaitForNextFrame() const {
  // Without vsync (a virtual display, a driver that ignores it) frames would run as fast
  // as the CPU goes; 120 a second is smooth on any screen and leaves the machine alone.
  _clock.WaitSinceTick(1.0 / 120.0);
}
