#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace testing_support {

// The text of a draw list as a renderer would put it on the screen: each FontAtlas quad
// covers the pixels whose centres it contains, sampling the atlas at the nearest texel of
// the interpolated coordinates. Coverage adds up, one value per pixel, row 0 the bottom.
struct TextRaster {
  int width = 0;
  int height = 0;
  std::vector<int> coverage;

  static TextRaster Of(const engine::UiDrawList& list) {
    TextRaster raster;
    raster.width = static_cast<int>(list.screenSize.x);
    raster.height = static_cast<int>(list.screenSize.y);
    raster.coverage.assign(static_cast<size_t>(raster.width) * raster.height, 0);
    if (!list.atlas) return raster;
    const engine::FontAtlas& atlas = *list.atlas;
    for (const engine::UiQuad& q : list.quads) {
      if (q.texture != engine::UiTexture::FontAtlas) continue;
      const int x0 = std::max(0, static_cast<int>(std::ceil(q.rect.min.x - 0.5f)));
      const int x1 = std::min(raster.width, static_cast<int>(std::ceil(q.rect.max.x - 0.5f)));
      const int y0 = std::max(0, static_cast<int>(std::ceil(q.rect.min.y - 0.5f)));
      const int y1 = std::min(raster.height, static_cast<int>(std::ceil(q.rect.max.y - 0.5f)));
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const engine::Vector2 f = (engine::Vector2(x + 0.5f, y + 0.5f) - q.rect.min) / q.rect.Size();
          const engine::Vector2 uv = q.uvMin + f * (q.uvMax - q.uvMin);
          const int u = std::clamp(static_cast<int>(uv.x), 0, atlas.width - 1);
          const int v = std::clamp(static_cast<int>(uv.y), 0, atlas.height - 1);
          raster.coverage[static_cast<size_t>(y) * raster.width + x] +=
              atlas.pixels[static_cast<size_t>(v) * atlas.width + u];
        }
      }
    }
    return raster;
  }

  int At(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }

  // Coverage summed over the pixels whose centres are inside (or outside) a rectangle.
  long Inside(const engine::PixelRect& r) const { return Sum(r, true); }
  long Outside(const engine::PixelRect& r) const { return Sum(r, false); }

 private:
  long Sum(const engine::PixelRect& r, bool inside) const {
    long sum = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (r.Contains({x + 0.5f, y + 0.5f}) == inside) sum += At(x, y);
      }
    }
    return sum;
  }
};

}  // namespace testing_support
