/*
 * Loads small JSON scenes with the render and camera component types registered, and checks both
 * the values that reach the components and the exact wording of what is refused. Load keeps two
 * kinds of message apart: the problem text of the content build, and the error lines logged while
 * it ran. A value that is wrong by itself shows up in the first, and a pair of fields that
 * contradict each other in the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/CameraTypes.h"
#include "engine/scene/ContentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {

engine::ContentRegistry RenderRegistry() {
  engine::ContentRegistry registry;
  engine::RegisterRenderTypes(registry);
  engine::RegisterCameraTypes(registry);
  return registry;
}

struct Loaded {
  testing_support::BuiltContent built;
  std::vector<std::string> wakeErrors;
};

Loaded Load(const std::string& objects) {
  engine::LogCapture log;
  Loaded loaded{testing_support::BuildContent({{"scene.json", "{\"objects\": [" + objects + "]}"}}, RenderRegistry()), {}};
  loaded.wakeErrors = log.ErrorLines();
  return loaded;
}

TEST(RenderContent, RenderersLightAndAirLoadFromContent) {
  const Loaded loaded = Load(R"({"name": "Crate", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "Wedge", "color": [0.2, 0.4, 0.6], "castShadows": false}}]},
    {"name": "Air", "components": [{"type": "Environment", "fields": {"fogStart": 10, "fogEnd": 50}}]})");
  ASSERT_EQ(loaded.built.ProblemText(), "");
  EXPECT_TRUE(loaded.wakeErrors.empty());
  const auto* mesh = loaded.built.Find("Crate")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(mesh->Mesh(), engine::Primitive::Wedge);
  EXPECT_FLOAT_EQ(mesh->Color().z, 0.6f);
  EXPECT_FALSE(mesh->CastsShadows());
  // The content does not mention this field, so this is the component's default.
  EXPECT_TRUE(mesh->ReceivesShadows());
  EXPECT_FLOAT_EQ(loaded.built.Find("Air")->GetComponent<engine::Environment>()->fogEnd, 50.0f);
}

// Bad values are refused where they stand (file, line, object, field, what is allowed);
// rules that tie two fields together are checked as the component wakes, with a safe value
// to carry on with.
TEST(RenderContent, BadValuesAreNamedWithTheirPlaceAndField) {
  const Loaded unknownMesh = Load(R"({"name": "Sign", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "Pyramid"}}]})");
  // Searches for part of the text, which leaves the file position in front of it out of the
  // comparison.
  EXPECT_NE(unknownMesh.built.ProblemText().find(
                "Sign.MeshRenderer.mesh: unknown value \"Pyramid\" (expected one of Box, Sphere, Capsule, "
                "Cylinder, Plane, Wedge, Cone)"),
            std::string::npos)
      << unknownMesh.built.ProblemText();

  const Loaded bad = Load(R"({"name": "Crate", "components": [
      {"type": "MeshRenderer", "fields": {"color": [2, 0.5, -1]}}]},
    {"name": "Eye", "components": [{"type": "Camera", "fields": {"fieldOfView": -30}},
                                   {"type": "VirtualCamera", "fields": {"fieldOfView": 200}}]})");
  // The whole text is compared, so the order of the problems counts and the first one must not
  // hide the others. The column is where the field's key starts: "color" follows 6 spaces and 36
  // characters, hence 2:43. Changing the indentation of the raw strings changes these numbers.
  EXPECT_EQ(bad.built.ProblemText(),
            "scene.json:2:43: Crate.MeshRenderer.color: expected [x, y, z] with every number from 0 to 1, "
            "got [2, 0.5, -1]\n"
            "scene.json:3:66: Eye.Camera.fieldOfView: expected a number from 1 to 179, got -30\n"
            "scene.json:4:73: Eye.VirtualCamera.fieldOfView: expected a number from 1 to 179, got 200\n");

  const Loaded crossed = Load(R"({"name": "Air", "components": [
      {"type": "Environment", "fields": {"fogStart": 80, "fogEnd": 20}}]},
    {"name": "Eye", "components": [{"type": "Camera", "fields": {"nearClipPlane": 2, "farClipPlane": 1}}]})");
  // Each number is acceptable alone, so the build itself has nothing to report.
  EXPECT_EQ(crossed.built.ProblemText(), "");
  const std::vector<std::string> expected = {
      "Environment on \"Air\": field \"fogEnd\" is 20; it is a number above 80. Using 240.",
      "Camera on \"Eye\": field \"farClipPlane\" is 1; it is a number above 2. Using 1002.",
  };
  EXPECT_EQ(crossed.wakeErrors, expected);
}

}  // namespace
