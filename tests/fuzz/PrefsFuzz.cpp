// libFuzzer target over the preference file: whatever bytes lie in the file's place, the
// store opens without a fault, and a value it is then given is what the next store of the
// same file reads (the file it writes is always one it reads back whole).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

// One folder for the whole run, as a player's data folder is; removed when the run ends.
struct RunFolder {
  std::filesystem::path path;
  RunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz-prefs-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& Folder() {
  static const RunFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::LogCapture quiet;  // complaints are expected; only faults matter
  engine::PrefStore store(file);
  const int32_t before = store.GetInt("levelIndex", -1);
  store.SetInt("levelIndex", before == 7 ? 8 : 7);
  const int32_t wanted = store.GetInt("levelIndex");
  if (wanted != (before == 7 ? 8 : 7)) __builtin_trap();
  // What the store wrote is read back whole by the next one.
  if (engine::PrefStore(file).GetInt("levelIndex") != wanted) __builtin_trap();
  return 0;
}
