/*
 * Makes the audio components and the records nested in their fields known to a ContentRegistry.
 * Components go in by type alone, records with a name as well. A bank's whole tree is covered:
 * MusicBank holds MusicTrack, which holds MusicPattern, which holds MusicLine.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/ImpactSound.h"
#include "engine/audio/MusicBank.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundCue.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/ContentRegistry.h"

namespace engine {

void RegisterAudioTypes(ContentRegistry& registry) {
  registry.AddComponent<SoundBank>();
  registry.AddComponent<MusicBank>();
  registry.AddComponent<SoundSource>();
  registry.AddComponent<ImpactSound>();
  registry.AddRecord<SoundDef>("SoundDef");
  registry.AddRecord<SoundLayer>("SoundLayer");
  registry.AddRecord<SoundCue>("SoundCue");
  registry.AddRecord<MusicTrack>("MusicTrack");
  registry.AddRecord<MusicInstrument>("MusicInstrument");
  registry.AddRecord<MusicPattern>("MusicPattern");
  registry.AddRecord<MusicLine>("MusicLine");
  registry.AddRecord<MusicSection>("MusicSection");
}

}  // namespace engine
