#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// An 8-bit RGBA picture, rows from the top. Screenshots and read-back frames.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4 bytes

  struct Pixel {
    uint8_t r, g, b, a;
  };
  // (x, y) from the top-left corner.
  Pixel At(int x, int y) const;

  // Writes a PNG; false with the reason in `error` when the file cannot be written.
  bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;
  // Reads a PNG (or any picture stb_image decodes) as RGBA; empty with the reason when it
  // cannot.
  static Image LoadPng(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
