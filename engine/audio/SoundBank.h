#pragma once

#include <vector>

#include "engine/audio/SoundDef.h"
#include "engine/scene/Component.h"

namespace engine {

// Content's sounds: handed to the scene's AudioSystem when the bank wakes, which makes them
// (once, whatever the reloads). Two sounds of one name are refused at the second.
class SoundBank final : public Component {
  ENGINE_COMPONENT(SoundBank)

 public:
  std::vector<SoundDef> sounds;

  void Fields(FieldVisitor& v) override { v("sounds", sounds); }
  void Awake() override;
};

}  // namespace engine
