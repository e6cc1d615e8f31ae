#pragma once

#include <filesystem>

namespace engine {
struct Image;
}

// Where F12's screenshots go: a "screenshots" folder beside the preference file (the
// current folder when there is none), a new file each time, named by the date and time.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& prefsFile);

// Writes `image` as a PNG and says so on stdout ("saved FILE at 1.25 s", which the
// end-to-end harness reads); false, with the reason on stderr, when it cannot.
bool SaveScreenshot(const engine::Image& image, const std::filesystem::path& file, double gameTime);
