#pragma once

namespace engine {

// Easing curves for tweens. Default is OutQuad, the usual tweening-library default, so a
// tween that names no curve starts fast and settles onto its end value.
enum class Ease {
  Default,
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
  InBack,
  OutBounce,
  OutElastic,
};

// Maps the elapsed fraction t of a tween to the eased fraction of the way from its start
// to its end value. t is clamped to [0, 1]; the result is exactly 0 at t = 0 and exactly 1
// at t = 1 for every curve. In between, OutBack, InBack and OutElastic leave [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
