/*
 * Works out the pose of a clip at one moment. Sample first brings the time into the clip's range,
 * then goes through the tracks, finds the pose bone of each in the binding and has SampleKeys mix
 * the two keys around that time, separately for rotation and position. No state is kept between
 * calls.
 */
#include "engine/animation/ClipSampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// One channel of one track: `count` keys, at least one, in time order; `s` is in
// [0, length] (or [0, length) when looping).
template <class T>
T SampleKeys(const float* times, const T* values, uint32_t count, float s, float length,
             bool loop) {
  const uint32_t last = count - 1;
  if (count == 1) return values[0];
  // Needs a length beyond the last key, which keeps the span below above 0. With keys at 0.25 and
  // 1.5 in a loop of 2, the span is 0.75: time 1.75 is 0.25 into it, a third of the way, and time
  // 0.1 is 0.6 into it, or 0.8.
  const bool wraps = loop && length > times[last];
  if (s < times[0] || s >= times[last]) {
    if (!wraps) return s < times[0] ? values[0] : values[last];
    // The stretch from the last key round to the first, through the loop's end.
    const float span = length - times[last] + times[0];
    const float into = s >= times[last] ? s - times[last] : s + length - times[last];
    return Mix(values[last], values[0], std::clamp(into / span, 0.0f, 1.0f));
  }
  // Here times[0] <= s < times[last], so next is between 1 and last and both neighbours exist.
  const uint32_t next = static_cast<uint32_t>(std::upper_bound(times, times + count, s) - times);
  const float start = times[next - 1];
  const float gap = times[next] - start;
  return Mix(values[next - 1], values[next], gap > 0.0f ? (s - start) / gap : 0.0f);
}

}  // namespace

void ClipSampler::Sample(const ClipData& clip, std::span<const int16_t> binding, float seconds,
                         bool loop, LocalPose& pose) {
  assert(binding.size() == clip.tracks.size() && "one bone per track, or -1");
  const float length = clip.length;
  float s = std::isfinite(seconds) ? seconds : 0.0f;
  if (loop && length > 0.0f) {
    // fmod keeps the sign: -0.5 in a clip of 2 stays -0.5, and the next line makes it 1.5.
    s = std::fmod(s, length);
    if (s < 0.0f) s += length;
  } else {
    s = std::clamp(s, 0.0f, length);
  }
  const auto count = static_cast<int16_t>(pose.Size());
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const int16_t bone = binding[i];
    if (bone < 0 || bone >= count) continue;
    const ClipData::Track& track = clip.tracks[i];
    BonePose& out = pose.bones[bone];
    // A channel without keys leaves what the pose already holds.
    if (track.rotationCount > 0) {
      out.rotation = SampleKeys(&clip.rotationTimes[track.firstRotation],
                                &clip.rotations[track.firstRotation], track.rotationCount, s,
                                length, loop);
    }
    if (track.positionCount > 0) {
      out.position = SampleKeys(&clip.positionTimes[track.firstPosition],
                                &clip.positions[track.firstPosition], track.positionCount, s,
                                length, loop);
    }
    pose.animated[bone] = 1;
  }
}

}  // namespace engine
