// Compares screenshots for the end-to-end tests: each must be a picture (not one flat
// colour), and each must differ from every other one. Prints what it measured.
//   screenshot_stats start.png run.png over.png
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

// Colours in use, counted coarsely (5 bits a channel) so that dithering does not count.
size_t Colours(const engine::Image& image) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    seen.insert((image.rgba[i] >> 3) << 10 | (image.rgba[i + 1] >> 3) << 5 | (image.rgba[i + 2] >> 3));
  }
  return seen.size();
}

// The share of pixels whose colour differs by more than a little between two pictures.
double Changed(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
    changed += d > 24 ? 1 : 0;
  }
  return double(changed) / double(a.rgba.size() / 4);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr size_t kMinColours = 40;      // a blank or flat frame has a handful
  constexpr double kMinChanged = 0.05;    // of the pixels, between two different screens
  std::vector<engine::Image> images;
  bool ok = argc > 2;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    images.push_back(engine::Image::LoadPng(argv[i], &error));
    if (images.back().rgba.empty()) {
      std::printf("%s: %s\n", argv[i], error.c_str());
      return 1;
    }
    const size_t colours = Colours(images.back());
    std::printf("%s: %dx%d, %zu colours\n", argv[i], images.back().width, images.back().height, colours);
    ok &= colours >= kMinColours;
  }
  for (size_t i = 0; i < images.size(); ++i) {
    for (size_t j = i + 1; j < images.size(); ++j) {
      const double changed = Changed(images[i], images[j]);
      std::printf("%s vs %s: %.1f%% of the pixels differ\n", argv[i + 1], argv[j + 1], changed * 100.0);
      ok &= changed >= kMinChanged;
    }
  }
  std::printf("%s\n", ok ? "all pictures, all different" : "a blank picture, or two alike");
  return ok ? 0 : 1;
}
