/*
 * Turns authored bone tracks into the flat, sorted arrays that sampling reads. ClipData::Build
 * walks the tracks in order, and for a track it keeps, AddKeys appends the rotations and then the
 * positions to arrays shared by the whole clip, so a track holds only a start and a count into
 * them. Once the keys are in, the rotations are normalized and the length is settled against the
 * last key.
 */
#include "engine/animation/ClipData.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/animation/StringToHash.h"

namespace engine {
namespace {

std::string Seconds(float value) {
  std::ostringstream out;
  out << value << " s";
  return out.str();
}

// Appends one kind of key (rotations or positions) of a track in time order.
template <class Key, class Value>
void AddKeys(const std::vector<Key>& keys, Value Key::*value, const std::string& trackField,
             const char* listName, const std::string& bone, const FieldIssues* issues,
             std::vector<float>& times, std::vector<Value>& values, uint32_t& first,
             uint32_t& count) {
  // Sorts indices, as the authored keys are const. Keys at 0.5 and 0.2 give the order 1, 0 and are
  // stored as 0.2, 0.5.
  std::vector<size_t> order;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string field = trackField + "/" + listName + "/" + std::to_string(i) + "/time";
    const float time = keys[i].time;
    // A time below 0 or not a number breaks the field's own range (refused at load); here
    // it is only kept out of the way.
    if (!std::isfinite(time)) continue;
    // Compares with the authored neighbour, before sorting. An equal time is reported too, yet
    // both keys are kept.
    if (time >= 0.0f && issues && i > 0 && std::isfinite(keys[i - 1].time) && time <= keys[i - 1].time) {
      (*issues)(field, "keys of \"" + bone + "\" are out of order: key " + std::to_string(i) +
                           " at " + Seconds(time) + " comes after key " + std::to_string(i - 1) +
                           " at " + Seconds(keys[i - 1].time) +
                           "; list each bone's keys from the earliest, one per moment");
    }
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  first = static_cast<uint32_t>(times.size());
  count = static_cast<uint32_t>(order.size());
  for (size_t i : order) {
    // Raising negative times to 0 after the sort cannot upset the order.
    times.push_back(std::max(0.0f, keys[i].time));
    values.push_back(keys[i].*value);
  }
}

}  // namespace

ClipData ClipData::Build(const std::vector<BoneTrack>& authored, float length,
                         const FieldIssues* issues) {
  ClipData clip;
  float lastKey = 0.0f;
  for (size_t t = 0; t < authored.size(); ++t) {
    const BoneTrack& source = authored[t];
    const std::string field = "/tracks/" + std::to_string(t);
    if (source.bone.empty()) continue;  // required; refused at load
    // Searches the tracks kept so far, so a bone's first track wins and a later one adds no keys
    // to the arrays.
    const auto repeated = std::find_if(clip.tracks.begin(), clip.tracks.end(),
                                       [&](const Track& k) { return k.bone == source.bone; });
    if (repeated != clip.tracks.end()) {
      if (issues) {
        (*issues)(field + "/bone", "a second track for the bone \"" + source.bone +
                                       "\"; put all of a bone's keys in one track");
      }
      continue;
    }
    // The track is still kept, with both counts 0; the sampler tests the counts before it reads a
    // key.
    if (source.rotations.empty() && source.positions.empty() && issues) {
      (*issues)(field, "the track of \"" + source.bone + "\" has no keys");
    }
    Track track;
    track.bone = source.bone;
    track.boneHash = StringToHash(source.bone);
    AddKeys(source.rotations, &RotationKey::rotation, field, "rotations", source.bone, issues,
            clip.rotationTimes, clip.rotations, track.firstRotation, track.rotationCount);
    AddKeys(source.positions, &PositionKey::position, field, "positions", source.bone, issues,
            clip.positionTimes, clip.positions, track.firstPosition, track.positionCount);
    for (uint32_t i = 0; i < track.rotationCount; ++i) {
      lastKey = std::max(lastKey, clip.rotationTimes[track.firstRotation + i]);
    }
    for (uint32_t i = 0; i < track.positionCount; ++i) {
      lastKey = std::max(lastKey, clip.positionTimes[track.firstPosition + i]);
    }
    clip.tracks.push_back(std::move(track));
  }
  // Slerp expects unit rotations. A quaternion too short to divide by, or not finite, becomes the
  // identity.
  for (Quaternion& q : clip.rotations) {
    const float norm = glm::length(q);
    q = norm > 1e-6f && std::isfinite(norm) ? q / norm : math::Identity();
  }

  // A bad length counts as 0, which then takes the last key's time. With the last key at 1.5, an
  // authored 0 or 1 gives 1.5, while 2 stays 2 and leaves half a second after the last key.
  if (!std::isfinite(length) || length < 0.0f) {
    length = 0.0f;
  } else if (length > 0.0f && lastKey > length) {
    if (issues) {
      (*issues)("/length", "the clip is " + Seconds(length) + " long but has a key at " +
                               Seconds(lastKey) + "; lengthen it or set 0 to end at the last key");
    }
    length = lastKey;
  }
  clip.length = length > 0.0f ? length : lastKey;
  return clip;
}

}  // namespace engine
