// libFuzzer target over the replay reader: any bytes give a replay or a reason, never a
// crash, a read past the end or a hang; and a replay that reads back writes the same replay
// again. The seed corpus is the committed replays (see scripts/fuzz.sh).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Replay> replay = Replay::Decode(bytes, &error);
  if (!replay) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::optional<Replay> again = Replay::Decode(replay->Encode(), &error);
  if (!again || !(*again == *replay)) std::abort();
  return 0;
}
