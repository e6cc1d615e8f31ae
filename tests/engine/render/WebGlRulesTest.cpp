#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// The GL side runs on OpenGL 3.3 core and OpenGL ES 3.0 (WebGL2). The tests draw in both,
// but Mesa hands out ES 3.2, which has much that WebGL2 lacks, so the calls and constants
// WebGL2 lacks are kept out of the source by name.
TEST(WebGlRules, TheGlSideUsesNothingWebGl2Lacks) {
  const std::vector<std::string> forbidden = {
      "glDrawElementsBaseVertex", "glDrawArraysInstancedBaseInstance", "glDrawElementsInstancedBaseVertex",
      "glMapBufferRange", "glMapBuffer", "glPolygonMode", "GL_CLAMP_TO_BORDER", "GL_TEXTURE_BORDER_COLOR",
      "GL_TEXTURE_2D_MULTISAMPLE", "glTexImage2DMultisample", "GL_GEOMETRY_SHADER", "glPrimitiveRestartIndex",
      "texture2D(", "layout(binding", "GL_QUADS", "glDrawBuffer(",
  };
  const std::filesystem::path folder = testing_support::SourceDir() / "engine" / "render" / "detail";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".cpp") continue;
    ++files;
    const std::string text = testing_support::ReadFile(entry.path());
    for (const std::string& name : forbidden) {
      EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << entry.path().filename();
    }
  }
  EXPECT_GT(files, 3);
}

}  // namespace
