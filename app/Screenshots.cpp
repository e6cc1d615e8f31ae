/*
 * Picks a free file name for a picture and writes a picture to a file; the steps are separate, so
 * a caller with a path of its own, such as the showcase's --out, needs only the second.
 */
#include "app/Screenshots.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/render/Image.h"

std::filesystem::path NextScreenshotPath(const std::filesystem::path& prefsFile) {
  const std::filesystem::path folder =
      (prefsFile.empty() ? std::filesystem::current_path() : prefsFile.parent_path()) / "screenshots";
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path path = folder / (std::string("stretcher-run-") + stamp + ".png");
  // A second picture within the same second finds the plain name taken and gets "-2", a third
  // "-3".
  for (int n = 2; std::filesystem::exists(path); ++n) {
    path = folder / (std::string("stretcher-run-") + stamp + "-" + std::to_string(n) + ".png");
  }
  return path;
}

bool SaveScreenshot(const engine::Image& image, const std::filesystem::path& file, double gameTime) {
  std::string reason;
  if (!image.SavePng(file, &reason)) {
    std::fprintf(stderr, "stretcher-run: %s\n", reason.c_str());
    return false;
  }
  std::printf("stretcher-run: saved %s at %.2f s\n", file.string().c_str(), gameTime);
  // Flushed so that a reader on a pipe gets the line at once.
  std::fflush(stdout);
  return true;
}
