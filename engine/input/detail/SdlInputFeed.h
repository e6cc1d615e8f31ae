#pragma once

// The window's side of input: it polls SDL's events and hands each one here. Only files
// that include SDL themselves include this header.

union SDL_Event;

namespace engine {
class Input;
}

namespace engine::detail {

// Turns one SDL event into raw input for `input`: the mouse's left button, its motion and
// its wheel; fingers; the keys Escape (and a phone's back button), F1, F11 and F12; and a
// window losing focus, which releases a held pointer. Events that SDL synthesised (mouse
// events made from touches, touches made from the mouse) are dropped, so nothing counts
// twice. Mouse coordinates (window points) become drawable pixels and fingers'
// normalised coordinates become pixels of the event's window (of the input's screen when
// SDL knows no such window), with y up. Returns true when the event was input it used.
bool FeedSdlEvent(Input& input, const SDL_Event& event);

}  // namespace engine::detail
