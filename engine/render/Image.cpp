/*
 * Reads, writes and samples RGBA pictures through stb, with rows packed at four bytes a pixel and
 * no padding.
 */
#include "engine/render/Image.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

Image::Pixel Image::At(int x, int y) const {
  assert(x >= 0 && x < width && y >= 0 && y < height && "a pixel outside the picture");
  // Widening before the multiplication keeps large pictures from overflowing int. In a picture 10
  // wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Image::SavePng(const std::filesystem::path& path, std::string* error) const {
  // The length must match too, since stb reads width * height * 4 bytes whatever the vector holds.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    if (error) *error = "the picture is empty";
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::string name = path.string();
  if (!stbi_write_png(name.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + name + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

Image Image::LoadPng(const std::filesystem::path& path, std::string* error) {
  Image image;
  int channels = 0;
  const std::string name = path.string();
  // The final 4 makes stb deliver four channels whatever the file has; channels receives the
  // file's own count.
  stbi_uc* data = stbi_load(name.c_str(), &image.width, &image.height, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read " + name + ": " + stbi_failure_reason();
    image.width = image.height = 0;
    return image;
  }
  // The pixels are copied because stb's buffer has to be freed separately.
  image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace engine
