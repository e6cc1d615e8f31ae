/*
 * Puts a small public face on the SDL window: Open makes the native window first and passes it to
 * the private constructor, and the other members forward to it. A Window therefore holds a native
 * window for its whole life, and the forwards need no null test.
 */
#include "engine/render/Window.h"

#include "engine/render/detail/SdlWindow.h"
#include "engine/render/detail/SdlVersion.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
  std::string reason;
  std::unique_ptr<detail::SdlWindow> native = detail::SdlWindow::Open(settings, reason);
  if (!native) {
    if (error) *error = reason;
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Window>(new Window(std::move(native)));
}

Window::Window(std::unique_ptr<detail::SdlWindow> native) : _native(std::move(native)) {}
// Defined here because deleting the native window needs its full type, which the header only
// declares.
Window::~Window() = default;

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  _native->DrawableSize(w, h);
  return w;
}
int Window::DrawableHeight() const {
  int w = 0, h = 0;
  _native->DrawableSize(w, h);
  return h;
}
int Window::Width() const {
  int w = 0, h = 0;
  _native->Size(w, h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  _native->Size(w, h);
  return h;
}
bool Window::Fullscreen() const { return _native->Fullscreen(); }
void Window::SetFullscreen(bool fullscreen) { _native->SetFullscreen(fullscreen); }
bool Window::IsGles() const { return _native->IsGles(); }
WindowEvents Window::Poll(Input* input) { return _native->Poll(input); }
void Window::Present() { _native->Present(); }
std::string Window::GlDescription() const { return _native->GlDescription(); }
int Window::MaxRenderbufferSize() const { return _native->MaxRenderbufferSize(); }
std::string Window::SdlVersion() { return detail::LinkedSdlVersion(); }

}  // namespace engine
