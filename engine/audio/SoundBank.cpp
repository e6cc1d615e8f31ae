/*
 * Passes the first sound of each name to the scene's AudioSystem and logs each later one by its
 * index in `sounds`. The filtering works on a copy, so `sounds` itself keeps the duplicates.
 */
#include "engine/audio/SoundBank.h"

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void SoundBank::Awake() {
  std::set<std::string, std::less<>> seen;
  std::vector<SoundDef> kept;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (!seen.insert(sounds[i].name).second) {
      Log::Error("SoundBank on \"" + gameObject().Name() + "\": field \"sounds/" + std::to_string(i) +
                 "/name\": a second sound named \"" + sounds[i].name + "\"; give each sound its own name");
      continue;
    }
    kept.push_back(sounds[i]);
  }
  AudioSystem::Of(scene()).AddSounds(kept);
}

}  // namespace engine
