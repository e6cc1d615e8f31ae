#include <gtest/gtest.h>

#include <string>

#include "engine/camera/CameraTypes.h"
#include "engine/content/ContentRegistry.h"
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
  EXPECT_TRUE(mesh->ReceivesShadows());
  EXPECT_FLOAT_EQ(loaded.built.Find("Air")->GetComponent<engine::Environment>()->fogEnd, 50.0f);
}

// Bad values get a message that names the object, the field and what is allowed, and a
// safe value to carry on with.
TEST(RenderContent, BadValuesAreNamedWithTheirObjectAndField) {
  const Loaded unknownMesh = Load(R"({"name": "Sign", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "Pyramid"}}]})");
  EXPECT_NE(unknownMesh.built.ProblemText().find(
                "Sign.MeshRenderer.mesh: unknown value \"Pyramid\" (expected one of Box, Sphere, Capsule, "
                "Cylinder, Plane, Wedge, Cone)"),
            std::string::npos)
      << unknownMesh.built.ProblemText();

  const Loaded bad = Load(R"({"name": "Crate", "components": [
      {"type": "MeshRenderer", "fields": {"color": [2, 0.5, -1]}}]},
    {"name": "Air", "components": [{"type": "Environment", "fields": {"fogStart": 80, "fogEnd": 20}}]},
    {"name": "Eye", "components": [{"type": "Camera", "fields": {"fieldOfView": -30}},
                                   {"type": "VirtualCamera", "fields": {"fieldOfView": 200}}]})");
  EXPECT_EQ(bad.built.ProblemText(), "");
  const std::vector<std::string> expected = {
      "MeshRenderer on \"Crate\": field \"color\" is (2, 0.5, -1); each channel is a number from 0 to 1. "
      "Using (1, 0.5, 0).",
      "Environment on \"Air\": field \"fogEnd\" is 20; it is a number above 80. Using 240.",
      "Camera on \"Eye\": field \"fieldOfView\" is -30; it is a number from 1 to 179. Using 60.",
      "VirtualCamera on \"Eye\": field \"fieldOfView\" is 200; it is a number from 1 to 179. Using 60.",
  };
  EXPECT_EQ(bad.wakeErrors, expected);
  EXPECT_EQ(bad.built.Find("Crate")->GetComponent<engine::MeshRenderer>()->Color(), engine::Vector3(1.0f, 0.5f, 0.0f));
}

}  // namespace
