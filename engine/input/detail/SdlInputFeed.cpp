/*
 * Translates SDL events into calls on Input's Push methods, one event at a time and with no state
 * kept between calls. Mouse button, motion and finger positions are first converted to pixels with
 * y up, using the size of the window the event names. The return value says whether the event was
 * consumed as input; focus and background events act on Input and yet return false.
 */
#include "engine/input/detail/SdlInputFeed.h"

#include <SDL.h>

#include <optional>

#include "engine/input/Input.h"

namespace engine::detail {

namespace {

// The size in pixels and points of the window an event names, or the input's screen (a
// point per pixel) when SDL knows no such window (events pushed without one).
struct Surface {
  int pixelWidth = 0;
  int pixelHeight = 0;
  float pixelsPerPoint = 1.0f;
};

// Starts from the input's screen and replaces its values only once the window's sizes are known to
// be usable, so callers need no failure path.
Surface SurfaceOf(const Input& input, Uint32 windowId) {
  Surface surface{input.ScreenWidth(), input.ScreenHeight(), 1.0f};
  SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
  if (!window) return surface;
  int pointWidth = 0;
  int pointHeight = 0;
  SDL_GetWindowSize(window, &pointWidth, &pointHeight);
  int pixelWidth = 0;
  int pixelHeight = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
#else
  SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
#endif
  // A zero point width would divide by zero below, and a zero pixel size would collapse positions,
  // so the screen's values are kept.
  if (pointWidth <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return surface;
  surface.pixelWidth = pixelWidth;
  surface.pixelHeight = pixelHeight;
  // A window 400 points and 800 pixels wide gives 2. The ratio comes from the width and is applied
  // to both axes.
  surface.pixelsPerPoint = static_cast<float>(pixelWidth) / static_cast<float>(pointWidth);
  return surface;
}

// Window points, y down, to pixels, y up.
Vector2 MousePixels(const Input& input, Uint32 windowId, int x, int y) {
  const Surface s = SurfaceOf(input, windowId);
  // At 2 pixels per point in a window 1600 pixels high, the point (10, 10) becomes (20, 1579).
  return {static_cast<float>(x) * s.pixelsPerPoint,
          static_cast<float>(s.pixelHeight - 1) - static_cast<float>(y) * s.pixelsPerPoint};
}

// Normalised window coordinates (0..1, y down) to pixels, y up.
Vector2 FingerPixels(const Input& input, Uint32 windowId, float x, float y) {
  const Surface s = SurfaceOf(input, windowId);
  // Scaling by the size minus one maps the range 0 to 1 onto the first to last pixel: y = 0, the
  // top, gives height - 1, and y = 1 gives 0.
  return {x * static_cast<float>(s.pixelWidth - 1), (1.0f - y) * static_cast<float>(s.pixelHeight - 1)};
}

std::optional<Key> KeyOf(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_F1:
      return Key::F1;
    case SDLK_F11:
      return Key::F11;
    case SDLK_F12:
      return Key::F12;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool FeedSdlEvent(Input& input, const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
      const Vector2 at = MousePixels(input, b.windowID, b.x, b.y);
      if (event.type == SDL_MOUSEBUTTONDOWN) input.PushPointerDown(PointerDevice::Mouse(), at);
      else input.PushPointerUp(PointerDevice::Mouse(), at);
      return true;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (m.which == SDL_TOUCH_MOUSEID) return false;
      input.PushPointerMove(PointerDevice::Mouse(), MousePixels(input, m.windowID, m.x, m.y));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = event.wheel;
      if (w.which == SDL_TOUCH_MOUSEID) return false;
      // In flipped mode SDL reports the opposite sign, so negating it gives one direction for both
      // settings.
      const float notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.preciseY : w.preciseY;
      input.PushWheel(notches);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) return false;
      const Vector2 at = FingerPixels(input, f.windowID, f.x, f.y);
      // Finger ids are only unique per touch device.
      const uint64_t id = static_cast<uint64_t>(f.fingerId) * 1000003u + static_cast<uint64_t>(f.touchId);
      // The down, motion and up events of one touch give the same number, which Input compares to
      // recognise the holder. The arithmetic is unsigned, so it may wrap without harm to that
      // match.
      const PointerDevice finger = PointerDevice::Finger(static_cast<int64_t>(id));
      if (event.type == SDL_FINGERDOWN) input.PushPointerDown(finger, at);
      else if (event.type == SDL_FINGERUP) input.PushPointerUp(finger, at);
      else input.PushPointerMove(finger, at);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<Key> key = KeyOf(event.key);
      if (!key) return false;
      // A repeated key down counts as used but is not pushed, so holding a key reads as a single
      // press.
      if (event.type == SDL_KEYUP) input.PushKeyUp(*key);
      else if (!event.key.repeat) input.PushKeyDown(*key);
      return true;
    }
    case SDL_WINDOWEVENT:
      // The window handles its own events too; this only lets go of what is held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          event.window.event == SDL_WINDOWEVENT_HIDDEN) {
        // A second such event in a row finds nothing left to release and only sets the same flag
        // again.
        input.PushFocusLost();
      }
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
      input.PushFocusLost();
      return false;
    default:
      return false;
  }
}

}  // namespace engine::detail
