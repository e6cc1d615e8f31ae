#include "engine/render/detail/SdlWindow.h"

#include "engine/render/detail/Gl.h"
#include <SDL2/SDL.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

#include "engine/input/detail/SdlInputFeed.h"
#include "engine/render/detail/SdlVersion.h"

namespace engine::detail {

namespace {

#ifdef __EMSCRIPTEN__
// In a page the window is the page's canvas (Module.canvas, the element with the id
// "canvas", which SDL draws into); under node there is none.
bool HasCanvas() {
  return EM_ASM_INT({ return typeof document !== 'undefined' && !!Module['canvas']; }) != 0;
}
#endif

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& requested, std::string& error) {
  WindowSettings settings = requested;
#ifdef __EMSCRIPTEN__
  if (!HasCanvas()) {
    error = "there is no page to draw in (no canvas)";
    return nullptr;
  }
  settings.gles = true;  // WebGL 2 is GL ES 3.0
  const bool driverChosen = true;
#else
  // SDL falls back to its offscreen driver when there is no display; a window meant to be
  // seen needs a real one (unless SDL_VIDEODRIVER asks for a driver on purpose).
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!settings.hidden && !driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  // Each window holds its own reference to the video subsystem, so tests may open many.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!settings.hidden && !driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "there is no display to open a window on";
    return nullptr;
  }
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  window->_gles = settings.gles;
  SDL_GL_ResetAttributes();
  if (settings.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  // The renderer draws a scene it neither multisamples nor scales straight into the
  // window's framebuffer, which therefore has a depth buffer (but for a page's, below);
  // samples are the renderer's own targets', which it resolves into it.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
  // A page's canvas has none: the browser would clear it every frame for nothing, a
  // phone's 1170 × 2532 on the CPU under SwiftShader; the scene draws into the
  // renderer's own target and is copied or stretched onto it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#endif
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
  if (!window->_window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) {
    error = std::string("cannot make an ") + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
            " context (" + SDL_GetError() + ")";
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(window->_window, window->_context);
#ifndef __EMSCRIPTEN__
  // Adaptive vsync first (tears a late frame rather than halving the rate), then plain.
  // (A page's frames come from the browser's animation frames, which follow the display.)
  if (settings.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
#endif
  return window;
}

SdlWindow::~SdlWindow() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(_window, &width, &height);
}

void SdlWindow::Size(int& width, int& height) const { SDL_GetWindowSize(_window, &width, &height); }

bool SdlWindow::Fullscreen() const {
  return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

WindowEvents SdlWindow::Poll(Input* input) {
  WindowEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (input) FeedSdlEvent(*input, event);
    switch (event.type) {
      case SDL_QUIT:
        events.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.resized = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.focusLost = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.focusGained = true;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
        break;
      default:
        break;
    }
  }
  return events;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(_window); }

int SdlWindow::MaxRenderbufferSize() const {
  GLint size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
  return size;
}

std::string SdlWindow::GlDescription() const {
  const auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  // Desktop GL's version string does not say which GL it is; GL ES's does.
  const std::string version = text(GL_VERSION);
  return (version.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ") + version + " on " + text(GL_RENDERER);
}

}  // namespace engine::detail

namespace engine::detail {

std::string LinkedSdlVersion() {
  SDL_version v;
  SDL_GetVersion(&v);
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace engine::detail
