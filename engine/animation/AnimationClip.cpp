/*
 * Visits a clip's authored fields and caches their sampling form, whose reference lasts only until
 * Changed().
 */
#include "engine/animation/AnimationClip.h"

namespace engine {

void AnimationClip::Fields(FieldVisitor& visitor) {
  visitor("length", length, Min{0});
  visitor("tracks", tracks);
}

const ClipData& AnimationClip::Data() const {
  if (!_data) _data = ClipData::Build(tracks, length);
  return *_data;
}

}  // namespace engine
