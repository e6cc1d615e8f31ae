/*
 * Gives tests unique scratch folders, byte-for-byte file reads and writes, and the source root.
 */
#include "tests/support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    _path = base / ("stretcher-test-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++));
    // False means the folder already exists, say from an earlier process with the same pid, so the
    // next counter value is tried.
    if (std::filesystem::create_directories(_path)) break;
  }
}

TempDir::~TempDir() {
  // Without the error_code, a failed removal would throw out of the destructor and terminate.
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::filesystem::path SourceDir() {
  // The environment wins over the compiled-in path, even when set but empty.
  if (const char* env = std::getenv("STRETCHER_SOURCE_DIR")) return env;
#ifdef STRETCHER_SOURCE_DIR
  return STRETCHER_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

}  // namespace testing_support
