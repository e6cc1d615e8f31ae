#pragma once

#include <optional>
#include <vector>

#include "engine/animation/BoneTrack.h"
#include "engine/animation/ClipData.h"
#include "engine/scene/Component.h"

namespace engine {

// Keyframed bone rotations (and, for the bones that need them, positions) in seconds,
// authored in content so that a pose is tuned without code. A clip names bones by their
// object names, so one clip poses every rig that has bones of those names. Clips usually
// sit on a template (a clip library) that animator controllers refer to by id; they do
// nothing themselves.
class AnimationClip final : public Component {
  ENGINE_COMPONENT(AnimationClip)

 public:
  // Seconds of one play; 0 makes the clip as long as its last key. A looping state blends
  // the last key back into the first over the time between them and the end.
  float length = 0.0f;
  std::vector<BoneTrack> tracks;

  // "length", "tracks".
  void Fields(FieldVisitor& visitor) override;

  // The tracks in sampling form, built on first use from the fields as they are then.
  // Call Changed() after editing the fields of a clip that has been used.
  const ClipData& Data() const;
  void Changed() { _data.reset(); }

 private:
  mutable std::optional<ClipData> _data;
};

}  // namespace engine
