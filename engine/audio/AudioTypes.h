#pragma once

namespace engine {

class ContentRegistry;

// Registers the sound bank, the music bank, the sound source and their records.
void RegisterAudioTypes(ContentRegistry& registry);

}  // namespace engine
