#pragma once

namespace engine {

// The two groups the player sets the volume of.
enum class AudioBus { Music, Effects };

}  // namespace engine
