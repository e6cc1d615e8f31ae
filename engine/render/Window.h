#pragma once

#include <memory>
#include <string>

namespace engine {

class Input;
namespace detail {
class SdlWindow;
}

// How a window opens.
struct WindowSettings {
  int width = 540;   // screen units (points); a portrait phone's 9:16 by default
  int height = 960;
  bool fullscreen = false;  // the desktop's size, no mode change
  bool vsync = true;
  bool resizable = true;
  // No window on screen: for drawing offscreen (tests, previews, benchmarks). With
  // SDL_VIDEODRIVER=offscreen this needs no display at all.
  bool hidden = false;
  // An OpenGL ES 3.0 context instead of OpenGL 3.3 core: what phones and WebGL2 have.
  bool gles = false;
  std::string title = "stretcher-run";
};

// What the window noticed since the last Poll.
struct WindowEvents {
  bool quit = false;     // closed, or the system asked the game to quit
  bool resized = false;  // the drawable size changed
  bool focusLost = false;
  bool focusGained = false;
};

// A window with an OpenGL context, on SDL2. The context is current from Open until the
// window goes; everything that draws must go before it.
class Window {
 public:
  // Null when no window can be made (no display, no GL 3.3 / ES 3.0); `error` says why.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The size drawn into, in pixels (larger than the window's size on high-DPI screens).
  int DrawableWidth() const;
  int DrawableHeight() const;
  // The window's size in screen units.
  int Width() const;
  int Height() const;

  bool Fullscreen() const;
  void SetFullscreen(bool fullscreen);
  bool IsGles() const;

  // Takes every event that arrived: the window's own (close, resize, focus) are answered
  // here, and every event is also handed to `input` (when given), which keeps the
  // pointer, the wheel and the keys for the next frame.
  WindowEvents Poll(Input* input = nullptr);
  // Shows the frame drawn since the last call (waits for the display with vsync).
  void Present();

  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string GlDescription() const;
  // The context's largest renderbuffer side, in pixels: the renderer draws into
  // renderbuffers of the drawable size, so no picture may be larger.
  int MaxRenderbufferSize() const;
  // "2.26.5": the SDL the game runs on.
  static std::string SdlVersion();

  detail::SdlWindow& Native() { return *_native; }

 private:
  explicit Window(std::unique_ptr<detail::SdlWindow> native);
  std::unique_ptr<detail::SdlWindow> _native;
};

}  // namespace engine
