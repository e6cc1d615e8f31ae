#include "app/ContentFolder.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

// The build's own paths, given by app/CMakeLists.txt: the checkout's content, the folder
// the build writes the executable into, and the installed content relative to the
// installed executable's folder.
#ifndef STRETCHER_SOURCE_CONTENT_DIR
#define STRETCHER_SOURCE_CONTENT_DIR "content"
#endif
#ifndef STRETCHER_BUILD_APP_DIR
#define STRETCHER_BUILD_APP_DIR ""
#endif
#ifndef STRETCHER_INSTALLED_CONTENT_DIR
#define STRETCHER_INSTALLED_CONTENT_DIR "../share/stretcher-run/content"
#endif

namespace {

// The running executable's folder, with every link resolved; empty where it cannot be told.
fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path self = fs::canonical("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, error) && !error;
}

}  // namespace

std::vector<fs::path> ContentFolder::Candidates() {
  const fs::path here = ExecutableFolder();
  if (SameFolder(here, STRETCHER_BUILD_APP_DIR)) return {fs::path(STRETCHER_SOURCE_CONTENT_DIR)};
  std::vector<fs::path> folders;
  if (!here.empty()) folders.push_back((here / STRETCHER_INSTALLED_CONTENT_DIR).lexically_normal());
  // The XDG base directory rules: an unset or empty value means these two, and relative
  // entries are ignored.
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  const std::string_view list = dirs && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    const fs::path entry(list.substr(start, end - start));
    if (entry.is_absolute()) folders.push_back(entry / "stretcher-run" / "content");
    start = end + 1;
  }
  return folders;
}

fs::path ContentFolder::Default() {
  const std::vector<fs::path> folders = Candidates();
  for (const fs::path& folder : folders) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return folder;
  }
  return folders.front();
}
