/*
 * Owns an SDL window, its GL context and a hold on SDL's video subsystem: Open builds them or
 * returns null with `error` filled, and the destructor releases them, the context before the
 * window.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/Window.h"

struct SDL_Window;

namespace engine::detail {

// The SDL window and its GL context behind engine::Window.
class SdlWindow {
 public:
  static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void DrawableSize(int& width, int& height) const;
  void Size(int& width, int& height) const;
  bool Fullscreen() const;
  void SetFullscreen(bool fullscreen);
  bool IsGles() const { return _gles; }
  WindowEvents Poll(Input* input);
  void Present();
  std::string GlDescription() const;
  int MaxRenderbufferSize() const;

  SDL_Window* Handle() const { return _window; }

 private:
  SdlWindow() = default;
  SDL_Window* _window = nullptr;
  // SDL_GLContext is itself a void pointer, so this header needs no SDL include.
  void* _context = nullptr;
  bool _gles = false;
};

}  // namespace engine::detail
