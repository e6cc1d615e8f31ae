#include "engine/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

DynamicResolution::DynamicResolution(const Settings& settings) : _settings(settings) {
  _window.reserve(256);
}

void DynamicResolution::Reset(float scale) {
  _scale = std::clamp(scale, _settings.minScale, 1.0f);
  _window.clear();
  _windowSeconds = 0.0;
  _fastSeconds = 0;
}

bool DynamicResolution::AddFrame(double seconds) {
  if (!(seconds > 0.0) || seconds > 0.25) return false;
  _window.push_back(seconds * 1000.0);
  _windowSeconds += seconds;
  if (_windowSeconds < 1.0) return false;
  const auto middle = _window.begin() + static_cast<std::ptrdiff_t>(_window.size() / 2);
  std::nth_element(_window.begin(), middle, _window.end());
  const double median = *middle;
  _window.clear();
  _windowSeconds = 0.0;
  const float before = _scale;
  if (median > _settings.slowMs) {
    // The pixels scale with the area: the share of them that would make the frame fit,
    // taking at least a small step and at most a quarter of each axis at once.
    const double fit = std::sqrt(_settings.slowMs * 0.9 / median);
    _scale = std::max(_settings.minScale, static_cast<float>(_scale * std::clamp(fit, 0.75, 0.95)));
    _fastSeconds = 0;
  } else if (median < _settings.fastMs) {
    if (++_fastSeconds >= _settings.upSeconds) {
      _scale = std::min(1.0f, _scale * _settings.upStep);
      _fastSeconds = 0;
    }
  } else {
    _fastSeconds = 0;
  }
  return _scale != before;
}

}  // namespace engine
