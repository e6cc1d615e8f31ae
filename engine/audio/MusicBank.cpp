/*
 * Sequences each track on waking only to log its problems; the score itself is dropped, and all
 * tracks, faulty ones too, go to AudioSystem.
 */
#include "engine/audio/MusicBank.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MusicScore.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void MusicBank::Awake() {
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::vector<std::string> problems;
    MusicScore::Sequence(tracks[i], problems);
    // The first seven characters are the opening word, space and quote, so "order/0/pattern"
    // becomes "tracks/2/order/0/pattern".
    for (const std::string& problem : problems) {
      // "field \"patterns/…\": …" from the track's own fields, placed under this one's.
      Log::Error("MusicBank on \"" + gameObject().Name() + "\": " +
                 problem.substr(0, 7) + "tracks/" + std::to_string(i) + "/" + problem.substr(7));
    }
  }
  AudioSystem::Of(scene()).AddMusic(tracks);
}

}  // namespace engine
