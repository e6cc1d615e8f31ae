#pragma once

#include <vector>

#include "engine/audio/MusicTrack.h"
#include "engine/scene/Component.h"

namespace engine {

// Content's music: sequenced and checked when the bank wakes (a token that is no note, a
// pattern or instrument that is not there: an error line at its field), then handed to the
// scene's AudioSystem.
class MusicBank final : public Component {
  ENGINE_COMPONENT(MusicBank)

 public:
  std::vector<MusicTrack> tracks;

  void Fields(FieldVisitor& v) override { v("tracks", tracks); }
  void Awake() override;
};

}  // namespace engine
