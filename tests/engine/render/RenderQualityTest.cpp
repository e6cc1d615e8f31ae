#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DynamicResolution.h"
#include "engine/render/RenderQuality.h"

using engine::DynamicResolution;

namespace {

// Frames of a scene whose cost is `fixedMs` plus `pixelMs` at full scale, by the pixels.
struct Load {
  double fixedMs, pixelMs, seconds;
};

// `load.seconds` of its frames at whatever scale the scaler gives; the scale after them.
float Frames(DynamicResolution& scaler, const Load& load) {
  for (double t = 0.0; t < load.seconds - 1e-9;) {
    const double s = scaler.Scale();
    const double ms = load.fixedMs + load.pixelMs * s * s;
    scaler.AddFrame(ms / 1000.0);
    t += ms / 1000.0;
  }
  return scaler.Scale();
}

}  // namespace

// Each second of frames goes by its median: slow ones scale each axis down at once (more
// for slower frames, never below 0.5), three fast seconds in a row scale it up a step, and
// between the thresholds nothing changes, so the scale settles instead of flickering.
TEST(DynamicResolution, ScalesDownWhenSlowUpAfterThreeFastSecondsAndHoldsBetween) {
  struct Case {
    const char* what;
    std::vector<Load> loads;  // in turn
    float low, high;          // where the scale ends
  };
  const Case cases[] = {
      {"60 a second holds", {{2.0, 14.7, 10.0}}, 1.0f, 1.0f},
      {"between the thresholds holds", {{2.0, 13.0, 10.0}}, 1.0f, 1.0f},
      {"slow by the pixels: down until it fits, and there it stays", {{4.0, 28.0, 20.0}}, 0.6f, 0.75f},
      {"never below half", {{10.0, 60.0, 20.0}}, 0.5f, 0.5f},
      {"fast again, but for two seconds only", {{4.0, 28.0, 20.0}, {1.0, 10.0, 2.0}}, 0.6f, 0.75f},
      {"three seconds: a step up", {{4.0, 28.0, 20.0}, {1.0, 10.0, 3.0}}, 0.66f, 0.81f},
      {"and up to the whole picture, not past it", {{4.0, 28.0, 20.0}, {1.0, 4.0, 60.0}}, 1.0f, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicResolution scaler;
    for (const Load& load : k.loads) Frames(scaler, load);
    EXPECT_GE(scaler.Scale(), k.low);
    EXPECT_LE(scaler.Scale(), k.high);
  }
}

// A second's median passes over a few long frames, and frames longer than a quarter
// second (a level's build, a hidden page) count for nothing at all.
TEST(DynamicResolution, PassesOverLongFramesAndPauses) {
  DynamicResolution scaler;
  for (int second = 0; second < 5; ++second) {
    for (int i = 0; i < 55; ++i) scaler.AddFrame(0.0167);
    for (int i = 0; i < 5; ++i) scaler.AddFrame(0.05);  // a hitch
    scaler.AddFrame(2.0);                                // the page hidden
  }
  EXPECT_EQ(scaler.Scale(), 1.0f);
}

// The tiers, and the renderers that draw on the CPU.
TEST(RenderQuality, TiersByQualityAndRasteriser) {
  struct Case {
    engine::RenderQuality quality;
    bool software;
    int samples, taps;
    float scale;
    bool dynamic;
  };
  const Case cases[] = {
      {engine::RenderQuality::High, true, 4, 4, 1.0f, false},
      {engine::RenderQuality::Low, false, 0, 1, 0.75f, false},
      {engine::RenderQuality::Auto, true, 0, 1, 1.0f, true},
#ifndef __EMSCRIPTEN__
      {engine::RenderQuality::Auto, false, 4, 4, 1.0f, true},
#endif
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(engine::NameOf(k.quality)) + (k.software ? " on a CPU" : " on a GPU"));
    const engine::RenderTier tier = engine::TierOf(k.quality, k.software);
    EXPECT_EQ(tier.msaaSamples, k.samples);
    EXPECT_EQ(tier.shadowTaps, k.taps);
    EXPECT_EQ(tier.renderScale, k.scale);
    EXPECT_EQ(tier.dynamicScale, k.dynamic);
  }
  for (const char* name : {"auto", "high", "low"}) EXPECT_EQ(engine::NameOf(*engine::RenderQualityNamed(name)), name);
  EXPECT_FALSE(engine::RenderQualityNamed("ultra"));

  EXPECT_TRUE(engine::IsSoftwareRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(engine::IsSoftwareRasterizer("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer("Mali-G78"));
  EXPECT_FALSE(engine::IsSoftwareRasterizer("ANGLE (Intel, Mesa Intel(R) UHD Graphics 620, OpenGL 4.6)"));
}
