#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshData.h"

namespace {

using engine::MeshData;
using engine::Primitive;
using engine::Vector3;

struct Bounds {
  Vector3 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const MeshData& mesh) {
  Bounds b;
  for (const auto& v : mesh.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

struct ShapeCase {
  Primitive primitive;
  Vector3 min, max;
};

// Each primitive fills the box its object's scale stretches, as the content assumes
// (a scale of (30, 10, 30) on a box is a floor 30 wide and 10 deep).
TEST(MeshData, EveryPrimitiveFitsItsDocumentedBox) {
  const ShapeCase cases[] = {
      {Primitive::Box, Vector3(-0.5f), Vector3(0.5f)},
      {Primitive::Sphere, Vector3(-0.5f), Vector3(0.5f)},
      {Primitive::Capsule, Vector3(-0.5f, -1.0f, -0.5f), Vector3(0.5f, 1.0f, 0.5f)},
      {Primitive::Cylinder, Vector3(-0.5f, -1.0f, -0.5f), Vector3(0.5f, 1.0f, 0.5f)},
      {Primitive::Plane, Vector3(-0.5f, 0.0f, -0.5f), Vector3(0.5f, 0.0f, 0.5f)},
      {Primitive::Wedge, Vector3(-0.5f), Vector3(0.5f)},
      {Primitive::Cone, Vector3(-0.5f), Vector3(0.5f)},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.primitive));
    const MeshData mesh = MeshData::Build(c.primitive);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    const Bounds b = BoundsOf(mesh);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.min[axis], c.min[axis], 1e-4f) << "axis " << axis;
      EXPECT_NEAR(b.max[axis], c.max[axis], 1e-4f) << "axis " << axis;
    }
  }
}

// The renderer culls back faces, so every triangle must wind counter-clockwise seen from
// outside, with unit normals pointing away from the shape: a mistake here drops faces.
TEST(MeshData, TrianglesFaceOutwardWithUnitNormals) {
  for (int p = 0; p < engine::kPrimitiveCount; ++p) {
    SCOPED_TRACE(p);
    const MeshData mesh = MeshData::Build(static_cast<Primitive>(p));
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // A point inside the solid (the plane has no inside: below it stands for it).
    const Vector3 inside = static_cast<Primitive>(p) == Primitive::Plane ? Vector3(0.0f, -1.0f, 0.0f)
                           : static_cast<Primitive>(p) == Primitive::Wedge ? Vector3(0.0f, -0.3f, 0.3f)
                                                                           : Vector3(0.0f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vector3 a = mesh.vertices[mesh.indices[i]].position;
      const Vector3 b = mesh.vertices[mesh.indices[i + 1]].position;
      const Vector3 c = mesh.vertices[mesh.indices[i + 2]].position;
      // In the engine's left-handed space (x right, y up, z forward) a triangle that a
      // viewer sees wind counter-clockwise has its cross product pointing away from them.
      const Vector3 towardViewer = -glm::cross(b - a, c - a);
      const Vector3 outward = (a + b + c) / 3.0f - inside;
      EXPECT_GT(glm::dot(towardViewer, outward), 0.0f) << "triangle " << i / 3;
    }
    for (const auto& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
}

}  // namespace
